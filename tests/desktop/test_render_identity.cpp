// The desktop's temporary WAV file for a patch is byte for byte what plimtone-render writes for
// the same patch in a fresh run.
#include <QCheckBox>
#include <QProcess>

#include "desktop_harness.h"
#include "ui/desktop/commands.h"

using namespace plim;
using namespace plim::testing;

class RenderIdentity : public QObject {
  Q_OBJECT

  QByteArray RenderWithCli(Harness& h, const QStringList& patch) {
    const QString out = h.path("cli.wav");
    QFile::remove(out);
    QProcess cli;
    cli.start(PLIMTONE_RENDER_PATH,
              QStringList{"--rom-dir", h.path("program/rom"), "-o", out} + patch);
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
      return "plimtone-render failed: " + cli.readAllStandardError();
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no output");
  }

 private Q_SLOTS:
  void resetPatch() {
    Harness h;
    h.frame->ExecuteCommand(ids::kCmdPreview);
    const QByteArray desktop = h.sound.lastPlay().bytes;
    QCOMPARE(desktop.size(), 44 + 2 * 33075);
    QCOMPARE(RenderWithCli(h, {}), desktop);
  }

  void randomizedPatchOpenedInAFreshRun() {
    Harness h;
    h.frame->ExecuteCommand(ids::kCmdRandomAll);
    QCoreApplication::processEvents();
    // Waveforms and effects that depend on nothing but the patch (no noise, no clock).
    h.form().OnWaveformSelected(0, 2);
    h.form().OnWaveformSelected(1, 3);
    h.form().OnCheckClicked(ids::kPhaseOn, false);
    h.dialogs.savePaths.push_back(h.path("random.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSaveAs);
    QVERIFY(QFile::exists(h.path("random.pl2")));

    h.Restart();
    QVERIFY(h.frame->OpenDocumentFile(h.path("random.pl2")));
    h.frame->ExecuteCommand(ids::kCmdPreview);
    const QByteArray desktop = h.sound.lastPlay().bytes;
    QVERIFY(desktop.size() > 44);
    QCOMPARE(RenderWithCli(h, {h.path("random.pl2")}), desktop);
  }
};

QTEST_MAIN(RenderIdentity)
#include "test_render_identity.moc"
