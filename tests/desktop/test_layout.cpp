// The main window as a reader sees it, in the program's own look: every caption fits its
// control, the controls keep clear of each other and of the group frames, the frames sit
// where the dialog-unit table puts them and a disabled slider looks disabled.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QSlider>
#include <QTabWidget>

#include "desktop_harness.h"
#include "layout_checks.h"
#include "ui/model/control_ids.h"

using namespace plim;
using namespace plim::testing;

class Layout : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    ApplyDesktopLook(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  void captionsFitAndNothingOverlapsOnEitherTab() {
    Harness h;
    h.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.frame.get()));
    auto* tabs = h.control<QTabWidget>(ids::kFilterTab);
    for (int tab : {0, 1}) {
      tabs->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      const QStringList findings =
          CaptionsThatDoNotFit(h.view()) +
          Overlaps(h.view(), [](const QWidget*, const QWidget*) { return false; });
      for (const QString& finding : findings)
        qWarning("tab %d: %s", tab, qPrintable(finding));
      QVERIFY(findings.isEmpty());
    }
  }

  void everyCaptionHasTheOneFont() {
    Harness h;
    const QFont expected = h.view()->font();
    for (QWidget* w : h.view()->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
          !qobject_cast<QGroupBox*>(w) && !qobject_cast<QTabBar*>(w))
        continue;
      const QFontInfo info(w->font());
      QVERIFY2(info.pixelSize() == QFontInfo(expected).pixelSize() &&
                   info.family() == QFontInfo(expected).family() &&
                   w->font().stretch() == expected.stretch(),
               qPrintable(Describe(w)));
    }
    // One text row of the table is 8 dialog units, 13 pixels: the caption font fills it.
    QVERIFY(QFontMetrics(expected).height() <= 13);
  }

  void groupTitlesSitOnTheirFrameLines() {
    Harness h;
    const auto groups = h.view()->findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 6);
    for (const QGroupBox* group : groups) {
      const Frame frame = FrameOf(group);
      QCOMPARE(frame.heads.size(), size_t{1});
      const QRect title = frame.heads[0];
      // The title's top is the box's top from the table; the line runs through its middle.
      QCOMPARE(title.top(), group->y());
      QVERIFY2(std::abs(title.center().y() - frame.outer.top()) <= 1, qPrintable(group->title()));
    }
  }

  void disabledHighPassSliderLooksDisabled() {
    Harness h;
    h.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.frame.get()));
    auto* hpf = h.control<QSlider>(ids::kHpfSlider);
    QCOMPARE(hpf->value(), 0);
    const QImage enabled = hpf->grab().toImage();
    h.control<QTabWidget>(ids::kFilterTab)->setCurrentIndex(1);
    QVERIFY(!hpf->isEnabled());
    const QImage disabled = hpf->grab().toImage();
    QCOMPARE(disabled.size(), enabled.size());
    QVERIFY(disabled != enabled);
  }
};

QTEST_MAIN(Layout)
#include "test_layout.moc"
