// Numbers typed into the form's boxes, through the real widgets under the offscreen platform:
// a typed number is never lost by closing the window, a refused one is said once and leaves
// the box showing the number in force, and a key from a box leaves the focus where the user
// was typing.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <functional>

#include "desktop_harness.h"
#include "ui/desktop/commands.h"

using namespace plim;
using namespace plim::testing;

namespace {

constexpr int kPitchZero = 96;  // the pitch slider's position for pitch 0

// Types text into a box that has the focus, replacing what it held, without leaving it.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

}  // namespace

class Typing : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void closingTakesATypedNumberFirst() {
    struct Case {
      const char* name;
      bool exitItem;  // 終了 rather than the window's close button
      const char* typed;
      bool asksToSave;  // the typed number made the patch differ
      size_t messages;  // a refused number says so once
      bool closes;
    };
    const Case cases[] = {
        {"close, taken", false, "30", true, 0, false},
        {"exit, taken", true, "30", true, 0, false},
        {"close, refused", false, "230", false, 1, true},
        {"exit, refused", true, "230", false, 1, true},
    };
    for (const Case& c : cases) {
      Harness h;
      h.ShowActive();
      h.messages.whileShown = [&h](const std::string& text) {
        ShowModalBoxClosedByEnter(h.frame.get(), text);
      };
      h.dialogs.saveChanges = SaveChangesAnswer::Cancel;  // the window stays to be looked at
      QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
      TypeInto(pitch, c.typed);
      QVERIFY2(!h.frame->windowTitle().startsWith('*'), c.name);  // not yet taken
      if (c.exitItem)
        h.frame->action(ids::kCmdAppExit)->trigger();
      else
        h.frame->close();
      QCoreApplication::processEvents();
      QVERIFY2(h.dialogs.saveChangesAsked == (c.asksToSave ? 1 : 0), c.name);
      QVERIFY2(h.messages.texts.size() == c.messages, c.name);
      QVERIFY2(h.frame->isVisible() == !c.closes, c.name);
      const int expected = c.asksToSave ? 30 : 0;
      QVERIFY2(h.session().document().patch().params.gen1Pitch == expected, c.name);
      QVERIFY2(h.frame->windowTitle().startsWith('*') == c.asksToSave, c.name);
    }
  }

  void aRefusedNumberIsSaidOnceAndTheBoxShowsTheNumberInForce() {
    struct Case {
      const char* name;
      std::function<void(Harness&, QLineEdit*)> leave;
    };
    const Case cases[] = {
        {"Enter", [](Harness&, QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }},
        {"Tab", [](Harness&, QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }},
        {"PreView clicked",
         [](Harness& h, QLineEdit*) {
           QTest::mouseClick(h.control<QPushButton>(ids::kPreviewButton), Qt::LeftButton);
         }},
        {"slider clicked",
         [](Harness& h, QLineEdit*) {
           QSlider* volume = h.control<QSlider>(ids::kGen2Volume);
           QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(2, volume->height() / 2));
         }},
        {"randomize key", [](Harness&, QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_M); }},
    };
    for (const Case& c : cases) {
      Harness h;
      h.ShowActive();
      h.messages.whileShown = [&h](const std::string& text) {
        ShowModalBoxClosedByEnter(h.frame.get(), text);
      };
      QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
      QSlider* slider = h.control<QSlider>(ids::kGen1PitchSlider);
      TypeInto(pitch, "230");
      c.leave(h, pitch);
      QTest::qWait(100);
      QVERIFY2(h.messages.texts.size() == 1, c.name);
      QCOMPARE(QString::fromStdString(h.messages.texts[0]),
               QString("-96 から 96 までの整数を入力してください。"));
      // The box shows the slider's number: what the sound uses.
      QCOMPARE(pitch->text(), QString::number(slider->value() - kPitchZero));
      QCOMPARE(h.session().document().patch().params.gen1Pitch, slider->value() - kPitchZero);
      // Leaving the box again, and another command, find nothing to refuse.
      pitch->setFocus();
      QTest::keyClick(pitch, Qt::Key_Tab);
      h.frame->ExecuteCommand(ids::kCmdPreview);
      QTest::qWait(50);
      QVERIFY2(h.messages.texts.size() == 1, c.name);
    }
  }

  void aKeyFromANumberBoxLeavesTheFocusThere() {
    struct Case {
      const char* name;
      QKeyCombination key;
    };
    const Case cases[] = {
        {"randomize", QKeyCombination(Qt::Key_G)},
        {"randomize all", QKeyCombination(Qt::SHIFT, Qt::Key_A)},
        {"starting point", QKeyCombination(Qt::CTRL, Qt::Key_1)},
        {"vary", QKeyCombination(Qt::Key_V)},
        {"undo", QKeyCombination(Qt::CTRL, Qt::Key_Z)},
        {"redo", QKeyCombination(Qt::CTRL, Qt::Key_Y)},
    };
    Harness h;
    h.ShowActive();
    QLineEdit* pitch = h.control<QLineEdit>(ids::kGen2PitchEdit);
    for (const Case& c : cases) {
      pitch->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pitch));
      const size_t steps = h.session().history().undoCount();
      QTest::keyClick(pitch, c.key.key(), c.key.keyboardModifiers());
      QTest::qWait(30);
      QVERIFY2(h.session().history().undoCount() != steps, c.name);  // the command acted
      QVERIFY2(QApplication::focusWidget() == pitch, c.name);
      // The digits typed next go into the box.
      pitch->selectAll();
      QTest::keyClicks(pitch, "12");
      QVERIFY2(pitch->text() == "12", c.name);
      // Back to the patch's number, with no typing left to take and none of the box's own
      // for Ctrl+Z to undo.
      const std::string number = std::to_string(h.session().document().patch().params.gen2Pitch);
      h.form().SetEditText(ids::kGen2PitchEdit, number);
      pitch->setText(QString::fromStdString(number));
    }
    // From elsewhere the focus goes to the master volume, as before.
    QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_G);
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(h.control<QSlider>(ids::kMasterVolume)));
  }
};

QTEST_MAIN(Typing)
#include "test_typing.moc"
