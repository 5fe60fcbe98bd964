// Checks of a fixed-position window as a reader sees it: every caption fits the space its
// control gives it, and no two controls of one parent touch, except where the layout table
// itself puts one in front of the other. What counts is what is drawn: the text of a label,
// the indicator and caption of a check box, the groove and handle of a slider, the frame line
// and title of a group box, the tabs and pane of a tab control, the whole of anything else.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <vector>

namespace plim::testing {

// Builds the label each finding starts with: the Qt class name, the caption (a label's text, a
// button's text or a group box's title, empty for anything else), then the position in parent
// coordinates and the size, as in QLabel "Volume" at 10,20 80x16.
inline QString Describe(const QWidget* w) {
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(w))
    text = label->text();
  else if (auto* button = qobject_cast<const QAbstractButton*>(w))
    text = button->text();
  else if (auto* group = qobject_cast<const QGroupBox*>(w))
    text = group->title();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(QString::fromLatin1(w->metaObject()->className()), text)
      .arg(w->x())
      .arg(w->y())
      .arg(w->width())
      .arg(w->height());
}

// Strips mnemonic ampersands but keeps an escaped "&&" as one literal "&": each "&&" is parked as
// the control character U+0001, every remaining '&' is removed, and the parked ones come back as
// '&'. "Save && &Quit" becomes "Save & Quit".
inline QString WithoutMnemonic(QString text) {
  // Parking has to come before the removal, or both ampersands of "&&" would be dropped with the
  // mnemonic markers.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove('&');
  text.replace(QChar(1), '&');
  return text;
}

// Fills a button style option from the button's own state, palette and font, plus its caption. For
// push buttons it also sets the default and auto-default features, because the style may size the
// contents area differently for such buttons.
inline QStyleOptionButton ButtonOption(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  if (auto* push = qobject_cast<const QPushButton*>(button)) {
    if (push->isDefault())
      option.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault())
      option.features |= QStyleOptionButton::AutoDefaultButton;
  }
  return option;
}

// Describes a group box to its style so that subControlRect returns the frame line and the title
// area: one-pixel line, the box's title alignment, and both sub-controls requested.
inline QStyleOptionGroupBox GroupOption(const QGroupBox* group) {
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.lineWidth = 1;
  option.textAlignment = group->alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return option;
}

// Mirrors the slider's orientation, range, position, steps and ticks into a style option, so the
// groove and handle rectangles come out where the style draws them. upsideDown is always false
// here.
inline QStyleOptionSlider SliderOption(const QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  option.tickPosition = slider->tickPosition();
  option.upsideDown = false;
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  return option;
}

// The indicator and the caption's text area of a check box or radio button (own coordinates).
inline std::pair<QRect, QRect> IndicatorAndText(const QAbstractButton* button) {
  // Radio buttons and check boxes ask the style for different sub-elements, so the kind is decided
  // once here.
  const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
  const QStyleOptionButton option = ButtonOption(button);
  QStyle* style = button->style();
  const QRect indicator = style->subElementRect(
      radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
  const QRect contents = style->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
  // Stays a null rectangle when there is no caption. Callers test isEmpty() on it, and a union
  // with a null QRect yields the other rectangle.
  QRect text;
  if (!button->text().isEmpty()) {
    const QFontMetrics fm(button->font());
    // Places the caption, mnemonics removed, left-aligned and vertically centred in the contents
    // area, which is where it is drawn.
    text = style->itemTextRect(fm, contents, Qt::AlignLeft | Qt::AlignVCenter, true,
                               WithoutMnemonic(button->text()));
  }
  return {indicator, text};
}

// Captions that do not fit: each entry names the control and what is cut off.
inline QStringList CaptionsThatDoNotFit(QWidget* root) {
  QStringList findings;
  auto note = [&findings](const QWidget* w, const QString& what) {
    findings << Describe(w) + ": " + what;
  };
  // Every descendant is checked, not just the direct children. Controls hidden on the way to root
  // and separate windows are skipped.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow())
      continue;
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty())
        continue;
      const QRect room = label->contentsRect();
      // Only plain text is measured: text that might be rich is left out, because font metrics
      // would count its markup as characters.
      const QString text =
          label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())
              ? label->text()
              : QString();
      if (text.isEmpty())
        continue;
      // Measuring inside a very large rectangle with no flags gives the text's natural extent,
      // line breaks included, so multi-line captions are checked for height too.
      const QRect needed = fm.boundingRect(QRect(0, 0, 10000, 10000), 0, text);
      // Inside a frame the text keeps a pixel clear of the border on either side.
      const int clearance = label->frameWidth() > 0 ? 2 : 0;
      // Example: text 60 px wide inside a framed label needs 62 px, so a contents width of 61 is
      // reported.
      if (needed.width() + clearance > room.width() || needed.height() > room.height())
        note(w, QStringLiteral("text needs %1x%2, has %3x%4")
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height()));
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
      const QStyleOptionButton option = ButtonOption(push);
      // The push button's room is the style's contents rectangle, which lies inside the bevel and
      // margins rather than spanning the button's full width.
      const QRect room =
          push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
      const QString text = WithoutMnemonic(push->text());
      // The caption is checked as a single line: its advance against the contents width, and the
      // font height against the contents height.
      if (fm.horizontalAdvance(text) > room.width() || fm.height() > room.height())
        note(w, QStringLiteral("text needs %1x%2, contents %3x%4")
                    .arg(fm.horizontalAdvance(text))
                    .arg(fm.height())
                    .arg(room.width())
                    .arg(room.height()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w);
               button != nullptr &&
               (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
      const auto [indicator, text] = IndicatorAndText(button);
      // The indicator must lie wholly inside the button's own rectangle.
      if (!button->rect().contains(indicator))
        note(w, QStringLiteral("indicator %1x%2 at %3,%4 does not fit")
                    .arg(indicator.width())
                    .arg(indicator.height())
                    .arg(indicator.x())
                    .arg(indicator.y()));
      // A caption is reported either when its text rectangle leaves the button or when the
      // rectangle is narrower than the text's advance.
      if (!text.isEmpty() && (!button->rect().contains(text) ||
                              fm.horizontalAdvance(WithoutMnemonic(button->text())) > text.width()))
        note(w, QStringLiteral("caption needs %1..%2 x %3..%4")
                    .arg(text.left())
                    .arg(text.right())
                    .arg(text.top())
                    .arg(text.bottom()));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      const QStyleOptionGroupBox option = GroupOption(group);
      // The style's title area must be wide and tall enough for the title and must lie inside the
      // group box.
      const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
      if (fm.horizontalAdvance(group->title()) > label.width() || fm.height() > label.height() ||
          !group->rect().contains(label))
        note(w, QStringLiteral("title does not fit its label %1x%2")
                    .arg(label.width())
                    .arg(label.height()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        // Each tab's text advance is compared with the whole tab rectangle. Icon and padding are
        // not subtracted, so only text wider than the entire tab is caught.
        if (QFontMetrics(tabs->font()).horizontalAdvance(tabs->tabText(i)) >
            tabs->tabRect(i).width())
          note(w, QStringLiteral("tab \"%1\" is cut").arg(tabs->tabText(i)));
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      // Every entry is measured against the edit field, not only the current one, since any of
      // them can be selected.
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, combo);
      for (int i = 0; i < combo->count(); ++i) {
        if (fm.horizontalAdvance(combo->itemText(i)) > field.width())
          note(w, QStringLiteral("entry \"%1\" is cut").arg(combo->itemText(i)));
      }
    }
  }
  return findings;
}

// Push buttons whose caption comes closer than padding pixels to either edge of the button.
inline QStringList ButtonCaptionsWithoutRoom(QWidget* root, int padding) {
  QStringList findings;
  for (QPushButton* button : root->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(root))
      continue;
    // Example: a button 80 px wide with a 66 px caption and padding 8 leaves 14 px in all, less
    // than 16, so it is reported.
    const int text =
        QFontMetrics(button->font()).horizontalAdvance(WithoutMnemonic(button->text()));
    if (button->width() - text < 2 * padding)
      findings << Describe(button) + QStringLiteral(": caption %1 px wide").arg(text);
  }
  return findings;
}

// What a control draws, in its parent's coordinates.
inline QRect Footprint(const QWidget* w) {
  // Anything not handled below counts as drawing its whole rectangle.
  QRect local = w->rect();
  // Only frameless labels with text shrink to their text. A framed label draws its frame over the
  // whole widget.
  if (auto* label = qobject_cast<const QLabel*>(w);
      label != nullptr && label->frameShape() == QFrame::NoFrame && !label->text().isEmpty()) {
    local = label->style()->itemTextRect(QFontMetrics(label->font()), label->contentsRect(),
                                         static_cast<int>(label->alignment()), true, label->text());
  } else if (auto* button = qobject_cast<const QAbstractButton*>(w);
             button != nullptr &&
             (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))) {
    const auto [indicator, text] = IndicatorAndText(button);
    // Union of indicator and caption. With an empty caption this is the indicator alone.
    local = indicator | text;
  } else if (auto* slider = qobject_cast<const QSlider*>(w)) {
    const QStyleOptionSlider option = SliderOption(slider);
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, slider);
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    // The handle travels the whole groove.
    local = groove | QRect(groove.left(), handle.top(), groove.width(), handle.height());
  }
  // Moved into the parent's coordinates so that siblings can be compared with each other.
  return local.translated(w->pos());
}

// A control in front of a frame (group box or tab control) either lies inside the frame's
// inner area, clear of its line and title (or tabs), or stays off the frame altogether.
struct Frame {
  QRect outer;               // the frame line's rectangle
  std::vector<QRect> heads;  // the title, or the tabs
};

// For a group box, the style's frame and title rectangles; for a tab widget, the pane below the
// tab bar as outer and each tab as a head. Everything is in the parent's coordinates. Any other
// widget gives a null outer rectangle and no heads.
inline Frame FrameOf(const QWidget* w) {
  Frame frame;
  if (auto* group = qobject_cast<const QGroupBox*>(w)) {
    const QStyleOptionGroupBox option = GroupOption(group);
    frame.outer =
        group->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group)
            .translated(w->pos());
    frame.heads.push_back(
        group->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
            .translated(w->pos()));
  } else if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
    const QTabBar* bar = tabs->tabBar();
    const QRect barRect = bar->geometry();
    // Assumes the tab bar sits on top: the pane starts one pixel below the bar's bottom. With the
    // bar's bottom at 23 and a height of 200, the pane is y 24, height 176, in the widget's own
    // coordinates.
    frame.outer = QRect(w->rect().left(), barRect.bottom() + 1, w->width(),
                        w->height() - barRect.bottom() - 1)
                      .translated(w->pos());
    for (int i = 0; i < bar->count(); ++i)
      frame.heads.push_back(bar->tabRect(i).translated(bar->pos()).translated(w->pos()));
  }
  return frame;
}

// Pairs of sibling controls whose footprints meet. allowed(a, b) lets the layout table's own
// overlaps through.
inline QStringList Overlaps(QWidget* root,
                            const std::function<bool(const QWidget*, const QWidget*)>& allowed) {
  QStringList findings;
  // Root and every widget under it are each taken as a parent, so every set of siblings is checked
  // exactly once.
  std::vector<QWidget*> parents{root};
  for (QWidget* w : root->findChildren<QWidget*>())
    parents.push_back(w);
  for (QWidget* parent : parents) {
    if (qobject_cast<QTabWidget*>(parent) || qobject_cast<QComboBox*>(parent) ||
        qobject_cast<QSlider*>(parent))
      continue;  // their insides are their own business
    std::vector<QWidget*> children;
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // Only widget children count that are shown as seen from root and are not windows of their
      // own.
      if (w != nullptr && !w->isWindow() && w->isVisibleTo(root))
        children.push_back(w);
    }
    for (size_t i = 0; i < children.size(); ++i) {
      // Ordered pairs are visited so that a frame against another control is always examined with
      // the frame as a. Other pairs are taken once below.
      for (size_t j = 0; j < children.size(); ++j) {
        QWidget* a = children[i];
        QWidget* b = children[j];
        if (a == b)
          continue;
        const bool aFrames = qobject_cast<QGroupBox*>(a) || qobject_cast<QTabWidget*>(a);
        const bool bFrames = qobject_cast<QGroupBox*>(b) || qobject_cast<QTabWidget*>(b);
        if (aFrames && !bFrames) {
          const Frame frame = FrameOf(a);
          const QRect drawn = Footprint(b);
          // The inner area is the frame line's rectangle inset by 2 px on every side, so it keeps
          // clear of the line.
          const QRect inner = frame.outer.adjusted(2, 2, -2, -2);
          bool clash = false;
          // The control's centre decides which rule applies. Example: outer 0,0 100x100 makes
          // inner 2,2 to 97,97; a control at 1,40 20x10 has its centre inside, is not within
          // inner, and clashes.
          if (frame.outer.contains(drawn.center())) {
            clash = !inner.contains(drawn);
          } else {
            clash = frame.outer.intersects(drawn);
          }
          // Touching the title or any tab is a clash in either case.
          for (const QRect& head : frame.heads)
            clash = clash || head.intersects(drawn);
          if (clash && !allowed(a, b))
            findings << Describe(b) + " touches the frame of " + Describe(a);
        } else if (i < j && !(bFrames && !aFrames)) {
          if (aFrames && bFrames) {
            // Two frames are compared by their whole geometries, not by their frame lines.
            if (a->geometry().intersects(b->geometry()) && !allowed(a, b))
              findings << Describe(a) + " overlaps " + Describe(b);
          } else if (Footprint(a).intersects(Footprint(b)) && !allowed(a, b)) {
            findings << Describe(a) + " overlaps " + Describe(b);
          }
        }
      }
    }
  }
  return findings;
}

}  // namespace plim::testing
