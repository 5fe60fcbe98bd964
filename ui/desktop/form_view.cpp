#include "ui/desktop/form_view.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/desktop/commands.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/envelope_editor_widget.h"
#include "ui/model/patch_controls.h"
#include "ui/qt/qt_helpers.h"

namespace plim {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A number box takes only what the form lets a number box hold: a key or a paste that would
// make anything else of its text leaves the box as it was.
class NumberBoxValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return FormModel::IsTypableNumber(input.toStdString()) ? Acceptable : Invalid;
  }
};

// A caption with the range of the value it names, as the form shows it beside the slider:
// the translated words around %1 and %2, which take the value's limits from its row
// ("Pitch (%1 ～ %2)" reads "Pitch (-96 ～ 96)").
QString RangeCaption(const QString& words, std::string_view valueName) {
  const PatchValue& value = kPatchValues[RowNamed(valueName)];
  return words.arg(value.min).arg(value.max);
}

bool IsNumberBox(ControlId id) {
  for (const FormModel::NumberEdit& e : FormModel::kNumberEdits) {
    if (e.edit == id)
      return true;
  }
  return false;
}

}  // namespace

CPlimtoneView::CPlimtoneView(FormModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setFixedSize(kWidth, kHeight);
  setFont(CaptionFont());
  Build();
  InstallFilters();
  model_.onChanged = [this] {
    Refresh();
    Q_EMIT modelChanged();
  };
  model_.onFocusRequest = [this](ControlId id) {
    // The user typing in a number box keeps it: a command from there (a randomize key, a
    // starting point, vary) would otherwise take the focus to the master volume, and the
    // digits typed next would be lost. A refused number still calls its own box.
    if (!IsNumberBox(id)) {
      QWidget* focus = QApplication::focusWidget();
      for (const FormModel::NumberEdit& e : FormModel::kNumberEdits) {
        QWidget* box = control(e.edit);
        if (box == focus && box->isEnabled() && box->isVisible())
          return;
      }
    }
    // Queued: a request made while the focus is on its way elsewhere must come last.
    if (QWidget* w = control(id))
      QMetaObject::invokeMethod(
          w, [w] { w->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  };
  Refresh();
}

QWidget* CPlimtoneView::control(ControlId id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QLabel* CPlimtoneView::AddLabel(const QString& text, int x, int y) {
  auto* label = new QLabel(text, this);
  const QRect r = DialogUnitsToPixels(x, y, 0, 0);
  label->move(r.topLeft());
  label->adjustSize();
  return label;
}

void CPlimtoneView::AddGroup(const QString& title, int x, int y, int w, int h) {
  auto* group = new QGroupBox(title, this);
  group->setGeometry(DialogUnitsToPixels(x, y, w, h));
}

QSlider* CPlimtoneView::AddSlider(ControlId id, int x, int y, int w, int h) {
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setGeometry(DialogUnitsToPixels(x, y, w, h));
  slider->setTickPosition(QSlider::NoTicks);
  slider->setSingleStep(1);
  connect(slider, &QSlider::valueChanged, this,
          [this, id](int value) { model_.OnSliderScrolled(id, value); });
  // A drag is one undo step from press to release; keyboard, wheel and groove clicks make a
  // step of each move.
  connect(slider, &QSlider::sliderPressed, this, [this, id] { model_.OnSliderPressed(id); });
  connect(slider, &QSlider::sliderReleased, this, [this, id] { model_.OnSliderReleased(id); });
  sliders_[id] = slider;
  controls_[id] = slider;
  return slider;
}

QAbstractButton* CPlimtoneView::AddCheck(ControlId id, const QString& text, int x, int y, int w,
                                         int h) {
  QAbstractButton* box = nullptr;
  if (id == ids::kOptInsertEdit) {
    auto* push = new QPushButton(text, this);  // drawn as a push-like toggle
    push->setCheckable(true);
    box = push;
  } else {
    box = new QCheckBox(text, this);
  }
  box->setGeometry(DialogUnitsToPixels(x, y, w, h));
  connect(box, &QAbstractButton::clicked, this,
          [this, id](bool checked) { model_.OnCheckClicked(id, checked); });
  checks_[id] = box;
  controls_[id] = box;
  return box;
}

QLineEdit* CPlimtoneView::AddEdit(ControlId id, int x, int y, int w, int h) {
  auto* edit = new QLineEdit(this);
  edit->setGeometry(DialogUnitsToPixels(x, y, w, h));
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setAcceptDrops(false);  // dropped files go to the main window
  edit->setTextMargins(0, 0, 0, 0);
  if (IsNumberBox(id))
    edit->setValidator(new NumberBoxValidator(edit));
  connect(edit, &QLineEdit::textEdited, this,
          [this, id](const QString& text) { model_.SetEditText(id, text.toStdString()); });
  edits_[id] = edit;
  controls_[id] = edit;
  return edit;
}

QComboBox* CPlimtoneView::AddCombo(ControlId id, int generator, int x, int y, int w) {
  auto* combo = new QComboBox(this);
  combo->setGeometry(DialogUnitsToPixels(x, y, w, 14));
  combo->setMaxVisibleItems(14);
  connect(combo, qOverload<int>(&QComboBox::activated), this,
          [this, generator](int index) { model_.OnWaveformSelected(generator, index); });
  combos_[id] = combo;
  controls_[id] = combo;
  return combo;
}

QPushButton* CPlimtoneView::AddButton(ControlId id, const QString& text, int x, int y, int w,
                                      int h) {
  auto* button = new QPushButton(text, this);
  button->setGeometry(DialogUnitsToPixels(x, y, w, h));
  controls_[id] = button;
  return button;
}

CEnvelopeEditor* CPlimtoneView::AddEditor(ControlId id, EnvelopeEditorModel& editor, int x, int y) {
  // A thin border around a client area of exactly 207 x 110 pixels.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  const QRect at = DialogUnitsToPixels(x, y, 0, 0);
  frame->setGeometry(at.x(), at.y(), EnvelopeEditorModel::kClientWidth + 2,
                     EnvelopeEditorModel::kClientHeight + 2);
  auto* widget = new CEnvelopeEditor(editor, frame);
  widget->move(1, 1);
  controls_[id] = widget;
  return widget;
}

void CPlimtoneView::Build() {
  // Group boxes first: everything else is drawn over them.
  AddGroup(tr("Generater1"), 7, 7, 106, 118);
  AddGroup(tr("Generater2"), 141, 7, 106, 118);
  AddGroup(tr("Edit"), 253, 7, 172, 117);
  AddGroup(tr("Option"), 7, 129, 100, 83);
  AddGroup(tr("Dist"), 115, 130, 150, 46);
  AddGroup(tr("Amp"), 115, 179, 150, 106);

  // Generator 1.
  AddCombo(ids::kGen1Waveform, 0, 14, 23, 61);
  sourceButtons_[ids::kGen1SourceButton] =
      AddButton(ids::kGen1SourceButton, tr("WaveIn"), 81, 23, 25, 14);
  AddLabel(RangeCaption(tr("Pitch (%1 ～ %2)"), "gen1Pitch"), 26, 41);
  AddSlider(ids::kGen1PitchSlider, 10, 50, 66, 15);
  AddEdit(ids::kGen1PitchEdit, 80, 50, 24, 14);
  AddLabel(RangeCaption(tr("Fine (%1 ～ %2)"), "gen1Fine"), 26, 69);
  AddSlider(ids::kGen1FineSlider, 10, 76, 66, 15);
  AddEdit(ids::kGen1FineEdit, 80, 78, 24, 14);
  AddLabel(tr("Volume"), 26, 95);
  AddSlider(ids::kGen1Volume, 10, 102, 69, 15);
  AddCheck(ids::kGen1Reverse, tr("Rev"), 80, 105, 26, 10);

  // Mix.
  AddLabel(tr("→Mix←"), 115, 13);
  mixGroup_ = new QButtonGroup(this);
  mixGroup_->setExclusive(true);
  const int mixY[8] = {23, 36, 49, 62, 75, 88, 101, 114};
  const int mixW[8] = {19, 20, 19, 19, 24, 24, 20, 20};
  for (int i = 0; i < 8; ++i) {
    auto* radio = new QRadioButton(Q(ids::kMixCaptions[i]), this);
    radio->setGeometry(DialogUnitsToPixels(117, mixY[i], mixW[i], 10));
    mixGroup_->addButton(radio, i);
    controls_[ids::kMixButtons[i]] = radio;
  }
  connect(mixGroup_, &QButtonGroup::idClicked, this,
          [this](int index) { model_.OnMixClicked(index); });

  // Generator 2: each row at generator 1's height, so that the two boxes read alike.
  AddCombo(ids::kGen2Waveform, 1, 149, 23, 61);
  sourceButtons_[ids::kGen2SourceButton] =
      AddButton(ids::kGen2SourceButton, tr("WaveIn"), 216, 23, 25, 14);
  AddLabel(RangeCaption(tr("Pitch (%1 ～ %2)"), "gen2Pitch"), 164, 41);
  AddSlider(ids::kGen2PitchSlider, 149, 50, 66, 15);
  AddEdit(ids::kGen2PitchEdit, 219, 50, 24, 14);
  AddLabel(RangeCaption(tr("Fine (%1 ～ %2)"), "gen2Fine"), 164, 69);
  AddSlider(ids::kGen2FineSlider, 149, 76, 66, 15);
  AddEdit(ids::kGen2FineEdit, 219, 78, 24, 14);
  AddLabel(tr("Volume"), 164, 95);
  AddSlider(ids::kGen2Volume, 149, 102, 66, 15);
  AddCheck(ids::kGen2Sync, tr("Sync"), 218, 96, 26, 10);
  AddCheck(ids::kGen2Lfo, tr("LFO"), 218, 110, 26, 10);
  for (const auto& [id, button] : sourceButtons_) {
    const int generator = id == ids::kGen1SourceButton ? 0 : 1;
    connect(button, &QPushButton::clicked, this,
            [this, generator] { model_.OnSourceButton(generator); });
  }

  // Edit effects: a caption-less switch, a slider and a label each.
  struct EditRow {
    const char* label;
    int labelX, labelY;
    ControlId check;
    int checkX, checkY;
    ControlId slider;
    int sliderX, sliderY;
  };
  const EditRow rows[] = {
      {QT_TR_NOOP("Shift"), 287, 17, ids::kShiftOn, 259, 29, ids::kShiftSlider, 271, 25},
      {QT_TR_NOOP("n Times"), 287, 42, ids::kTimesOn, 259, 54, ids::kTimesSlider, 271, 50},
      {QT_TR_NOOP("Sqrt - Pulse"), 287, 67, ids::kSqrtPulseOn, 259, 79, ids::kSqrtPulseSlider, 271,
       75},
      {QT_TR_NOOP("Mod"), 287, 92, ids::kModOn, 259, 104, ids::kModSlider, 271, 100},
      {QT_TR_NOOP("1Step IIR"), 369, 17, ids::kIirOn, 341, 29, ids::kIirSlider, 353, 25},
      {QT_TR_NOOP("Nazo Filter"), 369, 41, ids::kNazoOn, 341, 55, ids::kNazoSlider, 353, 50},
      {QT_TR_NOOP("FIR Sweep"), 370, 67, ids::kFirSweepOn, 342, 79, ids::kFirSweepSlider, 354, 75},
      {QT_TR_NOOP("Phase"), 369, 92, ids::kPhaseOn, 342, 103, ids::kPhaseSlider, 354, 100},
  };
  for (const EditRow& row : rows) {
    AddLabel(tr(row.label), row.labelX, row.labelY);
    AddCheck(row.check, QString(), row.checkX, row.checkY, 8, 8);
    AddSlider(row.slider, row.sliderX, row.sliderY, 65, 15);
  }

  // Options.
  AddCheck(ids::kOptTurn, tr("Turn"), 17, 141, 29, 10);
  AddCheck(ids::kOptInsertEdit, tr("InsertEdit"), 62, 139, 39, 12);
  AddCheck(ids::kOptSineFm, tr("SineFM"), 17, 156, 34, 10);
  AddCheck(ids::kOptSawFm, tr("SawFM"), 62, 155, 37, 10);
  AddCheck(ids::kOptPlusZ2, tr("+Z-2"), 17, 170, 34, 10);
  AddCheck(ids::kOptMinusZ8, tr("-Z-8"), 62, 169, 30, 10);
  AddCheck(ids::kOptChange, tr("Change"), 17, 184, 34, 10);
  AddCheck(ids::kOptTimesZ1, tr("xZ-1"), 62, 183, 30, 10);
  AddCheck(ids::kOptSmooth, tr("Smooth"), 17, 198, 34, 10);
  AddCheck(ids::kOptOneBit, tr("1bit"), 62, 198, 27, 10);

  // Distortion.
  AddCheck(ids::kDistOn, tr("Dist :"), 125, 143, 27, 8);
  AddSlider(ids::kDistAmount, 156, 138, 98, 15);
  AddLabel(tr("Hard - Soft :"), 119, 161);
  AddSlider(ids::kDistHardness, 156, 157, 98, 15);

  // Amplitude.
  AddLabel(tr("Long(sec) :"), 122, 194);
  AddSlider(ids::kLengthSlider, 156, 190, 77, 15);
  QLineEdit* length = AddEdit(ids::kLengthDisplay, 235, 191, 24, 14);
  length->setReadOnly(true);
  // Drawn on the window's colour, as a box that only shows a value: nothing to type here.
  QPalette readOnly = length->palette();
  readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
  length->setPalette(readOnly);
  ampEditor_ = AddEditor(ids::kAmpEditor, model_.ampEditor, 122, 211);

  // Filters: the tab control first, its controls in front of it.
  tabs_ = new QTabWidget(this);
  tabs_->setGeometry(DialogUnitsToPixels(272, 138, 153, 147));
  // Narrow tabs, so that both stay clear of the three buttons in front of the tab row.
  tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
  controls_[ids::kFilterTab] = tabs_;
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int tab) { model_.OnFilterTabSelected(tab); });
  auto* copy = AddButton(ids::kCopyFilter1To2, tr("1 ⇒ 2"), 339, 131, 26, 14);
  auto* reverse = AddButton(ids::kReverseFilter, tr("Rev"), 369, 131, 26, 14);
  auto* reset = AddButton(ids::kResetFilter, tr("Reset"), 399, 131, 26, 14);
  connect(copy, &QPushButton::clicked, this, [this] { model_.OnCopyFilter1To2(); });
  connect(reverse, &QPushButton::clicked, this, [this] { model_.OnReverseFilter(); });
  connect(reset, &QPushButton::clicked, this, [this] { model_.OnResetFilter(); });
  AddCheck(ids::kLpFilter, tr("LpFilter"), 280, 157, 33, 10);
  AddCheck(ids::kHpFilter, tr("HpFilter"), 333, 157, 34, 10);
  AddCheck(ids::kInsertG1, tr("InsertG1"), 380, 157, 36, 10);
  AddCheck(ids::kInsertG2, tr("InsertG2"), 380, 157, 36, 10);
  std::vector<QLabel*> boxes;
  for (const auto& [text, y, h] :
       {std::tuple{QT_TR_NOOP("HPF"), 174, 9}, std::tuple{QT_TR_NOOP("Reso"), 190, 8}}) {
    auto* label = new QLabel(tr(text), this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(DialogUnitsToPixels(281, y, 16, h));
    // A sunken box holds one whole text line inside its border: it grows downwards (the
    // space below is empty) when the table's height is short of that.
    const int needed = label->fontMetrics().height() + 2 * label->frameWidth();
    if (label->height() < needed)
      label->resize(label->width(), needed);
    boxes.push_back(label);
  }
  // Each caption keeps a pixel clear of its border on either side; the boxes grow to the right
  // (the sliders start well after them), both to the width the wider caption needs.
  int width = 0;
  for (QLabel* label : boxes) {
    width = std::max(
        width, label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 2);
  }
  for (QLabel* label : boxes)
    label->resize(std::max(label->width(), width), label->height());
  AddSlider(ids::kHpfSlider, 305, 170, 100, 15);
  AddSlider(ids::kResoSlider, 305, 189, 100, 15);
  filterEditor_ = AddEditor(ids::kFilterEditor, model_.filterEditor, 279, 211);

  // Output.
  AddLabel(tr("Volume"), 13, 215);
  AddSlider(ids::kMasterVolume, 7, 226, 100, 18);
  auto* preview = AddButton(ids::kPreviewButton, tr("&PreView"), 7, 251, 37, 14);
  auto* waveOut = AddButton(ids::kWaveOutButton, tr("&WaveOut"), 70, 252, 37, 14);
  // Enter previews wherever the focus is (see eventFilter); marking the button as the default
  // one as well would make Enter on it preview twice.
  preview->setAutoDefault(false);
  // The menu bar's "プレビュー再生(&P)" and "Waveファイル保存(&W)..." own Alt+P and Alt+W and
  // run the same commands; a second owner of each key would make both keys ambiguous, and an
  // ambiguous key does nothing. The buttons keep the underlined letters.
  preview->setShortcut(QKeySequence());
  waveOut->setShortcut(QKeySequence());
  connect(preview, &QPushButton::clicked, this, [this] { Q_EMIT commandIssued(ids::kCmdPreview); });
  connect(waveOut, &QPushButton::clicked, this, [this] { Q_EMIT commandIssued(ids::kCmdWaveOut); });
  auto* icon = new QLabel(this);
  icon->setGeometry(DialogUnitsToPixels(48, 245, 20, 20));
  icon->setPixmap(ProgramIconPixmap(qMin(icon->width(), icon->height())));
  progress_ = new QProgressBar(this);
  progress_->setGeometry(DialogUnitsToPixels(7, 270, 101, 14));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  controls_[ids::kProgressBar] = progress_;
}

void CPlimtoneView::InstallFilters() {
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>())
    w->installEventFilter(this);
}

void CPlimtoneView::Refresh() {
  for (const auto& [id, slider] : sliders_) {
    const SliderState& s = model_.slider(id);
    const QSignalBlocker block(slider);
    slider->setRange(s.min, s.max);
    slider->setPageStep(s.page);
    slider->setValue(s.position);
    slider->setEnabled(s.enabled);
  }
  for (const auto& [id, box] : checks_) {
    const CheckState& c = model_.check(id);
    const QSignalBlocker block(box);
    box->setChecked(c.checked);
    box->setEnabled(c.enabled);
    box->setVisible(c.visible);
  }
  for (const auto& [id, combo] : combos_) {
    const ComboState& c = model_.combo(id);
    const QSignalBlocker block(combo);
    if (comboItems_[id] != c.items) {
      combo->clear();
      for (const std::string& item : c.items)
        combo->addItem(QString::fromStdString(item));
      comboItems_[id] = c.items;
    }
    combo->setCurrentIndex(c.selection);
  }
  for (const auto& [id, button] : sourceButtons_) {
    const ButtonState& b = model_.button(id);
    button->setText(QString::fromStdString(b.caption));
    button->setEnabled(b.enabled);
  }
  for (const auto& [id, edit] : edits_) {
    const QString text = QString::fromStdString(model_.editText(id));
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
  }
  {
    const int mix = model_.mixSelection();
    const QSignalBlocker block(mixGroup_);
    if (mix >= 0 && mix < 8) {
      mixGroup_->button(mix)->setChecked(true);
    } else {
      // No button of the group selected: only possible with exclusiveness lifted.
      mixGroup_->setExclusive(false);
      for (QAbstractButton* b : mixGroup_->buttons())
        b->setChecked(false);
      mixGroup_->setExclusive(true);
    }
    // Tab enters the group at its checked button (at the first when none is checked); the
    // arrow keys move within it.
    for (QAbstractButton* b : mixGroup_->buttons()) {
      const bool entry = mix >= 0 && mix < 8 ? b->isChecked() : b == mixGroup_->button(0);
      b->setFocusPolicy(entry ? Qt::StrongFocus : Qt::ClickFocus);
    }
  }
  {
    const QSignalBlocker block(tabs_);
    const auto& names = model_.filterTabs();
    while (tabs_->count() > static_cast<int>(names.size()))
      tabs_->removeTab(tabs_->count() - 1);
    for (size_t i = 0; i < names.size(); ++i) {
      const QString name = QCoreApplication::translate("Form", names[i].c_str());
      if (static_cast<int>(i) >= tabs_->count())
        tabs_->addTab(new QWidget, name);
      else
        tabs_->setTabText(static_cast<int>(i), name);
    }
    if (model_.activeFilterTab() < tabs_->count())
      tabs_->setCurrentIndex(model_.activeFilterTab());
  }
  ampEditor_->update();
  filterEditor_->update();
}

void CPlimtoneView::OnEditFocusLost(ControlId id) {
  if (committing_ || id == ids::kLengthDisplay)
    return;
  committing_ = true;
  model_.CommitTypedNumber(id);
  committing_ = false;
  // Committed typing is no longer the edit's own to undo: setting the text empties the edit's
  // undo buffer, so Ctrl+Z in it now undoes patch steps.
  if (QLineEdit* edit = edits_[id])
    edit->setText(edit->text());
}

bool CPlimtoneView::LeavesUndoKeyToWindow(QObject* watched, QKeyEvent* key) const {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || edit->isReadOnly())
    return false;
  // While the edit holds typing of its own, the keys undo and redo that typing, as in any
  // text box; otherwise the window's Undo and Redo take them.
  const QKeySequence pressed(key->keyCombination());
  if (pressed == QKeySequence(QString::fromLatin1(kUndoKey)))
    return !edit->isUndoAvailable();
  for (const char* redo : kRedoKeys) {
    if (pressed == QKeySequence(QString::fromLatin1(redo)))
      return !edit->isRedoAvailable();
  }
  return false;
}

bool CPlimtoneView::IsSingleKeyAccelerator(const QKeyEvent& key) const {
  const Qt::KeyboardModifiers pressed = key.modifiers() & ~Qt::KeypadModifier;
  if (pressed & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  for (const QAction* action : window()->findChildren<QAction*>()) {
    if (!action->isEnabled())
      continue;
    for (const QKeySequence& sequence : action->shortcuts()) {
      if (sequence.count() != 1)
        continue;
      const QKeyCombination combination = sequence[0];
      if (combination.key() == key.key() && combination.keyboardModifiers() == pressed)
        return true;
    }
  }
  return false;
}

bool CPlimtoneView::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != window())
    return false;  // e.g. the open list of a drop-down: a window of its own
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Every key pressed comes here first, a shortcut's key too (which never arrives as a
      // key press): any key but Shift makes Shift part of a combination.
      if (key->key() != Qt::Key_Shift)
        shiftAlone_ = false;
      // The window's single-key accelerators (the randomize keys) come before any control,
      // so a number box does not take their letters as text. Keys without such an
      // accelerator, and Ctrl shortcuts, stay with the control, except the undo and redo keys
      // when the box has no typing of its own to undo or redo. Filtered without being
      // accepted, the key goes on to the window's shortcuts.
      if (IsSingleKeyAccelerator(*key)) {
        event->ignore();
        return true;
      }
      return LeavesUndoKeyToWindow(watched, key);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      shiftAlone_ = false;  // a click with Shift held is no replay
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::RightButton)
        return false;
      Q_EMIT commandIssued(ids::kCmdPreview);
      return true;  // the control never sees the click
    }
    case QEvent::MouseButtonRelease:
      return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
      return true;
    case QEvent::KeyPress: {
      // A key the focused control ignores travels on to its parents; act on it once only.
      QWidget* focus = QApplication::focusWidget();
      const bool focusOnForm = focus != nullptr && (focus == this || isAncestorOf(focus));
      if (focusOnForm ? widget != focus : widget != this)
        return false;
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Shift) {
        // Shift replays when it is let go, unless another key went with it (Shift+A).
        if (!key->isAutoRepeat())
          shiftAlone_ = true;
      } else {
        shiftAlone_ = false;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        Q_EMIT commandIssued(ids::kCmdPreview);
      return false;  // the key is then handled as usual
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_Shift || key->isAutoRepeat() || !shiftAlone_)
        return false;
      shiftAlone_ = false;  // once, however far the release travels
      Q_EMIT commandIssued(ids::kCmdReplay);
      return false;
    }
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Only a focus that moves on inside the window commits a typed number.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
      for (const auto& [id, edit] : edits_) {
        if (edit == watched)
          OnEditFocusLost(id);
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace plim
