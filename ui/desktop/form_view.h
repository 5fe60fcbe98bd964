// CPlimtoneView: the form of every control of a patch, a thin view over FormModel. The model
// holds every state; the widgets show it and hand user input to it. Enter previews, Shift
// pressed and let go alone replays, and a right click anywhere on the form previews without
// reaching the control.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "ui/model/form_model.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;

namespace plim {

class CEnvelopeEditor;

class CPlimtoneView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 648;   // 432 dialog units
  static constexpr int kHeight = 475;  // 292 dialog units

  explicit CPlimtoneView(FormModel& model, QWidget* parent = nullptr);

  // Shows the model's state in every widget (no notifications go back to the model).
  void Refresh();

  QProgressBar* progressBar() const { return progress_; }
  // The widget of a control id of the form (sliders, check boxes, lists, edits, buttons, mix
  // buttons, tabs 1012, editors 1001/1004, progress bar 1000, buttons 32771/32772).
  QWidget* control(ControlId id) const;
  CEnvelopeEditor* ampEditor() const { return ampEditor_; }
  CEnvelopeEditor* filterEditor() const { return filterEditor_; }

 Q_SIGNALS:
  // A command for the main frame: Preview (button, Enter, right click), RePlay (Shift let go
  // with no other key or click while it was held), WaveOut (button).
  void commandIssued(CommandId command);
  // The model changed (the frame follows with the toolbar's pressed buttons).
  void modelChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  QLabel* AddLabel(const QString& text, int x, int y);
  QSlider* AddSlider(ControlId id, int x, int y, int w, int h);
  QAbstractButton* AddCheck(ControlId id, const QString& text, int x, int y, int w, int h);
  QLineEdit* AddEdit(ControlId id, int x, int y, int w, int h);
  QComboBox* AddCombo(ControlId id, int generator, int x, int y, int w);
  QPushButton* AddButton(ControlId id, const QString& text, int x, int y, int w, int h);
  void AddGroup(const QString& title, int x, int y, int w, int h);
  CEnvelopeEditor* AddEditor(ControlId id, EnvelopeEditorModel& editor, int x, int y);
  void InstallFilters();
  void OnEditFocusLost(ControlId id);
  // True when the key is the shortcut of one of the window's actions and carries no Ctrl,
  // Alt or Meta (a single key, perhaps with Shift).
  bool IsSingleKeyAccelerator(const QKeyEvent& key) const;
  bool LeavesUndoKeyToWindow(QObject* watched, QKeyEvent* key) const;

  FormModel& model_;
  std::map<ControlId, QWidget*> controls_;
  std::map<ControlId, QSlider*> sliders_;
  std::map<ControlId, QAbstractButton*> checks_;
  std::map<ControlId, QComboBox*> combos_;
  std::map<ControlId, std::vector<std::string>> comboItems_;
  std::map<ControlId, QLineEdit*> edits_;
  std::map<ControlId, QPushButton*> sourceButtons_;
  QButtonGroup* mixGroup_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QProgressBar* progress_ = nullptr;
  CEnvelopeEditor* ampEditor_ = nullptr;
  CEnvelopeEditor* filterEditor_ = nullptr;
  bool committing_ = false;
  // Shift is held and nothing else has been pressed or clicked since: its release replays.
  bool shiftAlone_ = false;
};

}  // namespace plim
