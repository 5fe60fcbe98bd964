// The main window and its form driven through the real widgets under the offscreen platform,
// with a recording sound output, message sink and dialogs.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "desktop_harness.h"
#include "document/patch_categories.h"
#include "document/patch_file.h"
#include "document/patch_making.h"
#include "samples/sample_rom.h"
#include "tests/support/added_values.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/pl2_bytes.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/envelope_editor_widget.h"
#include "ui/desktop/waveform_view.h"
#include "ui/model/randomizer.h"
#include "ui/qt/language.h"

// Registers UiLanguage with Qt's meta-type system, so QTest::addColumn<UiLanguage> and QFETCH can
// carry the enum through the data tables of the data-driven tests; without it those tests do not
// compile.
Q_DECLARE_METATYPE(plim::UiLanguage)

using namespace plim;
using namespace plim::testing;

namespace {

// ---- A patch file written byte by byte from the file layout (Pl2Bytes) ----
QByteArray AsQBytes(const std::vector<uint8_t>& bytes) {
  // Copies the writer's bytes into a QByteArray of the same length, which is the form QFile::write
  // and the byte comparisons below take; the size is narrowed to qsizetype, which holds any test
  // file here.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// How openingAFileLoadsEveryControl reads a stored value back: Check as a checked button, Slider
// as the slider's value, Mix as the radio button at that index of kMixButtons, Combo as the combo
// box's current index.
enum class Kind { Check, Slider, Mix, Combo };
// One 32-bit integer of the file's integer block, paired with the control that shows it after
// loading; TestPatch writes the values in vector order, so the vector's order must stay the
// file's.
struct StoredInt {
  Kind kind;
  // Left empty for Kind::Mix: the mix is checked through kMixButtons[value], not through one
  // control.
  ControlId id;
  int32_t value;
};
// The 46 integers in file order with a value each that differs from the reset state.
const std::vector<StoredInt> kStoredInts = {
    {Kind::Check, ids::kOptOneBit, 1},
    {Kind::Check, ids::kOptInsertEdit, 1},
    {Kind::Check, ids::kDistOn, 1},
    {Kind::Slider, ids::kDistAmount, 37},
    {Kind::Slider, ids::kDistHardness, 58},
    {Kind::Slider, ids::kGen1FineSlider, 150},
    {Kind::Slider, ids::kGen2FineSlider, 20},
    {Kind::Check, ids::kFirSweepOn, 1},
    {Kind::Slider, ids::kFirSweepSlider, 44},
    {Kind::Slider, ids::kHpfSlider, 66},
    {Kind::Check, ids::kHpFilter, 1},
    {Kind::Check, ids::kIirOn, 1},
    {Kind::Slider, ids::kIirSlider, 177},
    {Kind::Check, ids::kInsertG1, 1},
    {Kind::Check, ids::kInsertG2, 1},
    {Kind::Check, ids::kOptChange, 1},
    {Kind::Check, ids::kGen2Lfo, 1},
    {Kind::Mix, ControlId{}, 6},
    {Kind::Check, ids::kModOn, 1},
    {Kind::Slider, ids::kModSlider, 12},
    {Kind::Check, ids::kNazoOn, 1},
    {Kind::Slider, ids::kNazoSlider, 33},
    {Kind::Check, ids::kTimesOn, 1},
    {Kind::Slider, ids::kTimesSlider, 71},
    {Kind::Slider, ids::kGen1PitchSlider, 120},
    {Kind::Slider, ids::kGen2PitchSlider, 60},
    {Kind::Check, ids::kPhaseOn, 1},
    {Kind::Slider, ids::kPhaseSlider, 88},
    {Kind::Check, ids::kGen1Reverse, 1},
    {Kind::Check, ids::kOptSawFm, 1},
    {Kind::Check, ids::kShiftOn, 1},
    {Kind::Slider, ids::kShiftSlider, 9},
    {Kind::Check, ids::kOptSineFm, 1},
    {Kind::Check, ids::kOptSmooth, 1},
    {Kind::Check, ids::kSqrtPulseOn, 1},
    {Kind::Slider, ids::kSqrtPulseSlider, 95},
    {Kind::Check, ids::kGen2Sync, 1},
    {Kind::Check, ids::kOptTurn, 1},
    {Kind::Slider, ids::kGen1Volume, 42},
    {Kind::Slider, ids::kGen2Volume, 57},
    {Kind::Combo, ids::kGen1Waveform, 9},
    {Kind::Combo, ids::kGen2Waveform, 12},
    {Kind::Slider, ids::kLengthSlider, 500},
    {Kind::Check, ids::kOptTimesZ1, 1},
    {Kind::Check, ids::kOptPlusZ2, 1},
    {Kind::Check, ids::kOptMinusZ8, 1},
};
// Five (x, y) percentage pairs of the amp envelope, x before y, read back as Pixel(kAmp[2i],
// kAmp[2i+1]); the second pair (10, 100) lands on pixel (25, 6), the editor's top row.
const double kAmp[10] = {0, 50, 10, 100, 30, 60, 70, 20, 100, 0};
// Filter 1's envelope pairs, which the filter editor shows while the first filter tab is current.
const double kEnv0[10] = {0, 0, 20, 80, 40, 40, 60, 90, 100, 10};
// Filter 2's envelope pairs, which reach the editor only once the second filter tab is shown.
const double kEnv1[10] = {0, 100, 25, 50, 50, 25, 75, 75, 100, 0};

// Builds a complete patch file in file order: header text, the 46 integers, the amp envelope, both
// filters' low-pass flags and resonances, both filter envelopes, the two source texts and, unless
// withMasterVolume is false, the master volume. The broken-file test cuts this layout at fixed
// byte counts, so adding or moving a field shifts those cases.
QByteArray TestPatch(bool withMasterVolume = true) {
  Pl2Bytes p;
  // The header takes nine bytes here: the lower-case case keeps TestPatch().mid(9) and puts its
  // own length byte 8 and eight lower-case letters in front.
  p.Text("Plimtone");
  // Every value differs from the reset state, so a control left at its default after loading shows
  // up as a failure.
  for (const StoredInt& s : kStoredInts)
    p.Int(s.value);
  // Ten doubles of eight bytes each, written after the 46 four-byte integers.
  for (double v : kAmp)
    p.Double(v);
  // These four integers are checked tab by tab: filter 1's tab shows low pass checked and
  // resonance 45, filter 2's shows it unchecked and 77.
  p.Int(1);   // filter[0].lowPassOn
  p.Int(0);   // filter[1].lowPassOn
  p.Int(45);  // filter[0].resonance
  p.Int(77);  // filter[1].resonance
  for (double v : kEnv0)
    p.Double(v);
  for (double v : kEnv1)
    p.Double(v);
  // The first source's ROM name, empty.
  p.Text("");
  // The second source's ROM, with a Windows path: the loaded form shows only the file name,
  // bell.rom, as item 12 of the second waveform combo, the index kStoredInts selects there.
  p.Text("D:\\old\\bell.rom");
  // With the volume present the file ends on 63; without it loading falls back to 100.
  if (withMasterVolume)
    p.Int(63);
  return AsQBytes(p.bytes);
}

// Truncates, so writing a name again replaces its old bytes entirely; the QFile closes when it
// leaves scope. A failed QVERIFY here returns from this helper only, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The editor pixel of a percentage on the inner rectangle (6, 6, 201, 104).
PixelPoint Pixel(double xPercent, double yPercent) {
  // Maps percentages onto the editor's inner rectangle: x runs from 6 at 0% to 201 at 100%, y from
  // 104 at 0% up to 6 at 100%, and both are truncated toward zero. For example, (30, 60) gives x =
  // trunc(6 + 58.5) = 64 and y = trunc(104 - 58.8) = 45.
  return PixelPoint{static_cast<int32_t>(std::trunc(6 - (6 - 201) * xPercent / 100)),
                    static_cast<int32_t>(std::trunc(104 - yPercent * (104 - 6) / 100))};
}

// Everything a randomize may change, by name, as the model holds it.
using Snapshot = std::map<std::string, std::string>;
// Flattens everything a randomize may touch into name/value strings, keyed by kind and numeric
// control id, so two snapshots compare with map equality and a changed key names its control. The
// filter values come from the document rather than the form, because the form shows only the
// filter whose tab is in view.
Snapshot TakeSnapshot(PlimtoneSession& session) {
  FormModel& f = session.form();
  Snapshot s;
  // Raw slider positions, not the numbers shown in the edits.
  for (ControlId id : FormModel::kSliderIds)
    s["slider:" + std::to_string(ToInt(id))] = std::to_string(f.slider(id).position);
  for (ControlId id : FormModel::kCheckIds)
    s["check:" + std::to_string(ToInt(id))] = f.check(id).checked ? "1" : "0";
  // For both waveform combos, the selection plus the whole item list joined with "|", so a ROM
  // entry added or removed counts as a change even when the index stays.
  for (ControlId id : {ids::kGen1Waveform, ids::kGen2Waveform}) {
    s["combo:" + std::to_string(ToInt(id))] = std::to_string(f.combo(id).selection);
    std::string items;
    for (const auto& item : f.combo(id).items)
      items += item + "|";
    s["items:" + std::to_string(ToInt(id))] = items;
  }
  // The edit texts as the model holds them; these can differ from the slider while typing is not
  // committed.
  for (ControlId id : {ids::kGen1PitchEdit, ids::kGen1FineEdit, ids::kGen2PitchEdit,
                       ids::kGen2FineEdit, ids::kLengthDisplay})
    s["edit:" + std::to_string(ToInt(id))] = f.editText(id);
  // A source button's caption with "+" or "-" appended for enabled, so enabling the button alone
  // changes the value.
  for (ControlId id : {ids::kGen1SourceButton, ids::kGen2SourceButton})
    s["button:" + std::to_string(ToInt(id))] =
        f.button(id).caption + (f.button(id).enabled ? "+" : "-");
  s["mix"] = std::to_string(f.mixSelection());
  s["tab"] = std::to_string(f.activeFilterTab());
  // Writes the editor's pixel points in order as "x,y;" pairs.
  auto points = [](const EnvelopeEditorModel& e) {
    std::string text;
    for (const PixelPoint& p : e.points)
      text += std::to_string(p.x) + "," + std::to_string(p.y) + ";";
    return text;
  };
  s["amp"] = points(f.ampEditor);
  s["filterEditor"] = points(f.filterEditor);
  // Reads both filters from the document, so a change on the hidden tab is seen too.
  for (int k = 0; k < 2; ++k) {
    const FilterParams& v = session.document().patch().params.filter[k];
    const std::string key = "doc" + std::to_string(k);
    s[key + ".lp"] = std::to_string(v.lowPassOn);
    s[key + ".res"] = std::to_string(v.resonance);
    std::string env;
    for (const EnvelopePoint& p : session.document().patch().params.filter[k].envelope.points)
      env += std::to_string(p.x) + "," + std::to_string(p.y) + ";";
    s[key + ".env"] = env;
    // Each source's ROM name as stored in the patch.
    s["rom" + std::to_string(k)] = session.document().patch().sources[k].romName;
  }
  return s;
}

// Makes snapshot keys in TakeSnapshot's spelling, prefix then numeric id; the prefix must carry
// its colon, as in "slider:".
std::set<std::string> Keys(std::initializer_list<ControlId> idList, const char* prefix) {
  std::set<std::string> keys;
  for (ControlId id : idList)
    keys.insert(std::string(prefix) + std::to_string(ToInt(id)));
  return keys;
}

// Gives the snapshot keys a randomize of the given group may change; the accelerator test fails on
// any changed key outside this set. Each group's set is built once, later-added controls are
// folded into their own groups, and All and AllButLength are unions, the latter without the length
// slider and display.
std::set<std::string> AllowedChanges(RandomizeGroup group) {
  // Generator draws reach the pitch, fine and volume sliders of both generators and, further down,
  // their edits, waveform combos with item lists, source buttons and ROM names.
  std::set<std::string> generator =
      Keys({ids::kGen1FineSlider, ids::kGen2FineSlider, ids::kGen1PitchSlider,
            ids::kGen2PitchSlider, ids::kGen1Volume, ids::kGen2Volume},
           "slider:");
  for (auto set :
       {Keys({ids::kGen2Lfo, ids::kGen2Sync, ids::kGen1Reverse}, "check:"),
        Keys({ids::kGen1Waveform, ids::kGen2Waveform}, "combo:"),
        Keys({ids::kGen1Waveform, ids::kGen2Waveform}, "items:"),
        Keys({ids::kGen1PitchEdit, ids::kGen1FineEdit, ids::kGen2PitchEdit, ids::kGen2FineEdit},
             "edit:"),
        Keys({ids::kGen1SourceButton, ids::kGen2SourceButton}, "button:")})
    generator.insert(set.begin(), set.end());
  generator.insert({"rom0", "rom1"});
  std::set<std::string> mix = {"mix"};
  std::set<std::string> option =
      Keys({ids::kOptOneBit, ids::kOptInsertEdit, ids::kOptChange, ids::kOptSawFm, ids::kOptSineFm,
            ids::kOptSmooth, ids::kOptTurn, ids::kOptTimesZ1, ids::kOptPlusZ2, ids::kOptMinusZ8},
           "check:");
  // The edit effects' on/off check boxes; their strength sliders are added below.
  std::set<std::string> edit =
      Keys({ids::kFirSweepOn, ids::kIirOn, ids::kModOn, ids::kNazoOn, ids::kTimesOn, ids::kPhaseOn,
            ids::kShiftOn, ids::kSqrtPulseOn},
           "check:");
  for (const auto& k :
       Keys({ids::kFirSweepSlider, ids::kIirSlider, ids::kModSlider, ids::kNazoSlider,
             ids::kTimesSlider, ids::kPhaseSlider, ids::kShiftSlider, ids::kSqrtPulseSlider},
            "slider:"))
    edit.insert(k);
  // The filter group includes the tab and both filters' document values, since it can change
  // either filter whatever tab is shown.
  std::set<std::string> filter =
      Keys({ids::kHpFilter, ids::kInsertG1, ids::kInsertG2, ids::kLpFilter}, "check:");
  filter.insert({"slider:" + std::to_string(ToInt(ids::kHpfSlider)),
                 "slider:" + std::to_string(ToInt(ids::kResoSlider)), "tab", "filterEditor",
                 "doc0.lp", "doc0.res", "doc0.env", "doc1.lp", "doc1.res", "doc1.env"});
  std::set<std::string> amp = {"amp"};
  std::set<std::string> dist = {"slider:" + std::to_string(ToInt(ids::kDistAmount)),
                                "slider:" + std::to_string(ToInt(ids::kDistHardness)),
                                "check:" + std::to_string(ToInt(ids::kDistOn))};
  std::set<std::string> length = {"slider:" + std::to_string(ToInt(ids::kLengthSlider)),
                                  "edit:" + std::to_string(ToInt(ids::kLengthDisplay))};
  // The values added later, in the groups that draw them.
  for (RandomizeGroup own :
       {RandomizeGroup::Generator, RandomizeGroup::Option, RandomizeGroup::Edit,
        RandomizeGroup::Filter, RandomizeGroup::Amp, RandomizeGroup::Dist}) {
    // Binds a reference to the set the group owns; Dist takes the last branch, which only Dist
    // reaches because the loop lists six groups.
    std::set<std::string>& keys = own == RandomizeGroup::Generator ? generator
                                  : own == RandomizeGroup::Option  ? option
                                  : own == RandomizeGroup::Edit    ? edit
                                  : own == RandomizeGroup::Filter  ? filter
                                  : own == RandomizeGroup::Amp     ? amp
                                                                   : dist;
    // Adds the keys that tests/support/added_values lists for this group, spelled with the same
    // prefixes as the snapshot.
    for (const std::string& key : testing::AddedControlKeys(own, "check:", "slider:"))
      keys.insert(key);
  }
  // Merges several sets into one; duplicate keys fold together.
  auto unite = [](std::initializer_list<std::set<std::string>> sets) {
    std::set<std::string> all;
    for (const auto& s : sets)
      all.insert(s.begin(), s.end());
    return all;
  };
  // All is the only group that includes the length slider and display; AllButLength is the same
  // union without them.
  switch (group) {
    case RandomizeGroup::All:
      return unite({length, generator, mix, option, edit, filter, amp, dist});
    case RandomizeGroup::AllButLength:
      return unite({generator, mix, option, edit, filter, amp, dist});
    case RandomizeGroup::Generator:
      return generator;
    case RandomizeGroup::Mix:
      return mix;
    case RandomizeGroup::Option:
      return option;
    case RandomizeGroup::Edit:
      return edit;
    case RandomizeGroup::Filter:
      return filter;
    case RandomizeGroup::Amp:
      return amp;
    case RandomizeGroup::Dist:
      return dist;
  }
  // Returned for a value no case names, so any change under such a group would fail the test.
  return {};
}

}  // namespace

// QTEST_MAIN runs the private slots in declaration order after initTestCase, and each _data slot
// supplies rows to the slot of the same name. Every test builds its own Harness, so only the
// process-wide language carries from one test to the next.
class MainWindow : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The language is process-wide: tests that switch it switch back to Japanese at their end, so
  // later expected texts still hold.
  void initTestCase() {
    // The texts below are the program's Japanese ones.
    QVERIFY(ApplyLanguage(UiLanguage::Japanese, QStringLiteral("plimtone")));
  }

  // The same window in each language the program speaks: its title, menus, tool tips and
  // status texts. Japanese is the program's own text, character for character.
  void startsUntitledWithTheMenusOfTheProgram_data() {
    // Each newRow must give its values in this column order; QTEST and QFETCH find them by these
    // names.
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("edit");
    QTest::addColumn<QStringList>("wave");
    QTest::addColumn<QStringList>("randomize");
    QTest::addColumn<QStringList>("help");
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<QStringList>("status");  // idle, WaveIn G1, Exit
    // Menu texts carry "&" before the access letter and "\t" before the shortcut; "-" stands for a
    // separator, as menuTexts and the toolbar loop spell it.
    QTest::newRow("Japanese")
        << UiLanguage::Japanese << QString("Plimtone by Vantrel - 無題")
        << QStringList({"ファイル(&F)", "編集(&E)", "Waveファイル保存(&W)...", "プレビュー再生(&P)",
                        "ランダマイズ(&R)", "音の種類(&K)", "ヘルプ(&H)"})
        << QStringList({"新規作成(&N)\tCtrl+N", "開く(&O)...\tCtrl+O", "上書き保存(&S)\tCtrl+S",
                        "名前を付けて保存(&A)...", "-", "最新のファイル", "-",
                        "pl2ファイルの関連付け(&B)...", "言語 / Language", "-", "終了(&X)"})
        << QStringList({"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y"})
        << QStringList({"Waveファイル保存(&W)...", "書き出しの設定..."})
        << QStringList({"全てのパラメータ(&A)\tShift+A", "Long以外のパラメータ(&L)\tL",
                        "Generatorのみ(&G)\tG", "Mixのみ(&M)\tM", "Optionのみ(&O)\tO",
                        "Editのみ(&E\tE", "Filterのみ(&F)\tF", "Ampのみ(&A)\tA", "Distのみ(&D)\tD",
                        "-", "少しだけ変える(&V)\tV", "もう少し変える\tShift+V",
                        "バリエーションを書き出す(&X)...", "書き出しの設定..."})
        << QStringList({"オンラインヘルプ(&H)...", "-", "バージョン情報(&V)..."})
        << QStringList({"新規ファイル", "開く", "保存", "-", "WaveIn G1", "ROM G1", "-",
                        "WaveIn G2", "ROM G2", "-", "バージョン情報"})
        << QStringList(
               {"レディ", "WaveIn Generator1", "アプリケーションを終了し、ファイルの保存を指示"});
    // The language item keeps its two-language caption in both rows, so it reads the same whatever
    // language is spoken.
    QTest::newRow("English")
        << UiLanguage::English << QString("Plimtone by Vantrel - Untitled")
        << QStringList(
               {"&File", "&Edit", "Save &WAV...", "&Preview", "&Randomize", "&Kinds", "&Help"})
        << QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                        "Recent Files", "-", "Associate .pl2 Fi&les...", "言語 / Language", "-",
                        "E&xit"})
        << QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y"})
        << QStringList({"Save &WAV...", "Export Settings..."})
        << QStringList({"&All Parameters\tShift+A", "All but &Length\tL", "&Generators Only\tG",
                        "&Mix Only\tM", "&Options Only\tO", "&Edit Effects Only\tE",
                        "&Filters Only\tF", "&Amp Envelope Only\tA", "&Distortion Only\tD", "-",
                        "&Vary a Little\tV", "Vary More\tShift+V", "E&xport Variations...",
                        "Export Settings..."})
        << QStringList({"Online &Help...", "-", "&About Plimtone..."})
        << QStringList({"New", "Open", "Save", "-", "WaveIn G1", "ROM G1", "-", "WaveIn G2",
                        "ROM G2", "-", "About"})
        << QStringList({"Ready", "WaveIn for generator 1", "Quit the program"});
  }

  void startsUntitledWithTheMenusOfTheProgram() {
    QFETCH(UiLanguage, language);
    QFETCH(QString, title);
    // Applied before the Harness is built, so the window is created speaking the row's language.
    QVERIFY(ApplyLanguage(language, QStringLiteral("plimtone")));
    Harness h;
    QCOMPARE(h.frame->windowTitle(), title);
    // The form keeps its fixed 648 by 475 size, and the frame can be neither maximized nor
    // resized, because its minimum and maximum sizes match.
    QCOMPARE(h.view()->size(), QSize(648, 475));
    QVERIFY(!(h.frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(h.frame->minimumSize(), h.frame->maximumSize());

    QStringList bar;
    for (QAction* a : h.frame->menuBar()->actions())
      bar << a->text();
    QTEST(bar, "bar");
    // Texts of the menu at the given menu-bar position, with separators written as "-".
    auto menuTexts = [&](int index) {
      QStringList texts;
      for (QAction* a : h.frame->menuBar()->actions()[index]->menu()->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
      return texts;
    };
    QTEST(menuTexts(0), "file");
    QTEST(menuTexts(1), "edit");
    // The randomize items name their keys in the key column, after a tab.
    QTEST(menuTexts(2), "wave");
    // Position 3 is the preview menu and position 5 the kinds menu; each is checked by its own
    // test.
    QTEST(menuTexts(4), "randomize");
    QTEST(menuTexts(6), "help");

    // Toolbar: New, Open, Save | WaveIn G1, ROM G1 | WaveIn G2, ROM G2 | About.
    QToolBar* toolbar = h.frame->findChild<QToolBar*>();
    QStringList tips;
    for (QAction* a : toolbar->actions())
      tips << (a->isSeparator() ? QString("-") : a->toolTip());
    QTEST(tips, "tips");
    // The status bar shows a command's text while it is highlighted, the idle text otherwise.
    QFETCH(QStringList, status);
    QCOMPARE(h.frame->statusText(), status[0]);
    // showStatusText sends a status-tip event to the frame, and the frame shows that text in its
    // status bar.
    h.frame->action(ids::kCmdWaveInG1)->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), status[1]);
    h.frame->action(ids::kCmdAppExit)->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), status[2]);
    // An empty status tip brings back the idle text.
    QStatusTipEvent clear{QString()};
    QApplication::sendEvent(h.frame.get(), &clear);
    QCOMPARE(h.frame->statusText(), status[0]);
    // Back to the language the other tests expect; the result is not checked here.
    ApplyLanguage(UiLanguage::Japanese, QStringLiteral("plimtone"));
  }

  // "言語 / Language" keeps the choice in the profile for the next start and says so when it
  // differs from the language the window speaks; the next start shows it checked.
  void languageMenuKeepsTheChoiceForTheNextStart() {
    Harness h;
    // A fresh profile has no saved choice, so the System item starts checked.
    QCOMPARE(h.frame->languageAction(UiLanguage::System)->isChecked(), true);
    // English differs from the Japanese being spoken, so the choice is saved as "en" and one
    // message is shown.
    h.frame->languageAction(UiLanguage::English)->trigger();
    QCOMPARE(h.settings->ReadString(kLanguageSection, kLanguageKey, ""), std::string("en"));
    QCOMPARE(h.messages.texts, std::vector<std::string>{kLanguageNextStartText});
    // Japanese is what the window speaks: nothing to say.
    h.frame->languageAction(UiLanguage::Japanese)->trigger();
    QCOMPARE(h.settings->ReadString(kLanguageSection, kLanguageKey, ""), std::string("ja"));
    QCOMPARE(h.messages.texts.size(), size_t{1});
    // Restart builds a new frame from the same profile, which now holds "ja".
    h.Restart();
    QVERIFY(h.frame->languageAction(UiLanguage::Japanese)->isChecked());
    QVERIFY(!h.frame->languageAction(UiLanguage::English)->isChecked());
    // Choosing System removes the key: reading it with the default "none" returns that default.
    h.frame->languageAction(UiLanguage::System)->trigger();
    QCOMPARE(h.settings->ReadString(kLanguageSection, kLanguageKey, "none"), std::string("none"));
    // The choice is the language the next start speaks; the system's decides without one.
    QCOMPARE(ResolvedLanguage(LanguageFromSetting("en"), {"ja-JP"}), UiLanguage::English);
    QCOMPARE(ResolvedLanguage(LanguageFromSetting("ja"), {"C"}), UiLanguage::Japanese);
    QCOMPARE(ResolvedLanguage(LanguageFromSetting(""), {"ja-JP", "ja"}), UiLanguage::Japanese);
    QCOMPARE(ResolvedLanguage(LanguageFromSetting(""), {"C"}), UiLanguage::English);
    QCOMPARE(ResolvedLanguage(LanguageFromSetting(""), {"de-DE"}), UiLanguage::English);
  }

  void startUpListsTheRomsOfBothRomFoldersAndMakesOnlyTheOneBesideTheProgram() {
    Harness h;
    // At start the ROM folder beside the program is created and the per-user data folder is not;
    // no ROMs are listed yet.
    QVERIFY(QFileInfo(h.path("program/rom")).isDir());
    QVERIFY(!QFileInfo::exists(h.path("data/plimtone")));
    QVERIFY(h.session().romList().empty());

    // Four 16-bit samples, written as one tiny ROM in each place.
    const std::vector<int16_t> cycle = {0, 1000, -1000, 500};
    QDir().mkpath(h.path("data/plimtone/rom"));
    // both.rom exists in both folders but must be listed once.
    for (const char* file : {"program/rom/a.rom", "program/rom/both.rom",
                             "data/plimtone/rom/both.rom", "data/plimtone/rom/u.rom"})
      WriteSampleRom(h.path(file).toStdString(), cycle.data(), 4);
    h.Restart();  // the rom folders are scanned at start-up
    std::vector<std::string> list = h.session().romList();
    // Sorted, because the list's order is not part of what is checked.
    std::sort(list.begin(), list.end());
    QCOMPARE(list, (std::vector<std::string>{"a.rom", "both.rom", "u.rom"}));
  }

  void editMenuUndoesAndRedoesEachChangeOnce() {
    Harness h;
    h.ShowActive();
    QAction* undo = h.frame->action(ids::kCmdEditUndo);
    QAction* redo = h.frame->action(ids::kCmdEditRedo);
    // A fresh window has no history, so both items start disabled.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), QString("直前の変更を元に戻す"));
    redo->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), QString("元に戻した変更をやり直す"));
    h.frame->action(ids::kCmdVary)->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), QString("今の音を少しだけ変化させる"));

    // A click on a check box is a step; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z walk through it, and
    // each restored sound is previewed.
    QCheckBox* rev = h.control<QCheckBox>(ids::kGen1Reverse);
    QTest::mouseClick(rev, Qt::LeftButton);
    QVERIFY(rev->isChecked());
    QVERIFY(undo->isEnabled());
    QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
    // Undo and redo are sent while the volume slider has the focus, and the window acts on them
    // from there.
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!rev->isChecked());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    // The preview of the restored patch is posted, so the test waits for the count.
    QTRY_COMPARE(h.sound.playCount(), size_t{1});
    QTest::keyClick(volume, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(rev->isChecked());
    QVERIFY(!redo->isEnabled());
    QTRY_COMPARE(h.sound.playCount(), size_t{2});
    QTest::keyClick(volume, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes as Ctrl+Y does: after the undo it restores the check.
    QTest::keyClick(volume, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(rev->isChecked());
    // Its Shift press also replayed, on the replay worker: let that play land now, so that it
    // is not counted as the preview of a later step.
    h.session().document().JoinReplayWorker();

    // A slider moved by a key is one step; dragged from press to release, one step as well.
    const size_t steps = h.session().history().undoCount();
    // From the reset 100, one Left step gives 99 and adds one history step.
    QTest::keyClick(volume, Qt::Key_Left);
    QCOMPARE(volume->value(), 99);
    QCOMPARE(h.session().history().undoCount(), steps + 1);
    // Asks the style where it draws the handle for the current value, so the press lands on the
    // handle and starts a drag rather than a page step.
    QStyleOptionSlider option;
    option.initFrom(volume);
    option.orientation = Qt::Horizontal;
    option.minimum = volume->minimum();
    option.maximum = volume->maximum();
    option.sliderPosition = option.sliderValue = volume->value();
    const QPoint handle =
        volume->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, volume)
            .center();
    // Press, two moves and a release: however many moves there are, the drag is one step, and
    // Ctrl+Z restores 99 in both the widget and the model.
    QTest::mousePress(volume, Qt::LeftButton, {}, handle);
    QTest::mouseMove(volume, handle - QPoint(15, 0));
    QTest::mouseMove(volume, handle - QPoint(30, 0));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, handle - QPoint(30, 0));
    QVERIFY(volume->value() < 90);
    QCOMPARE(h.session().history().undoCount(), steps + 2);
    QTest::keyClick(volume, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(volume->value(), 99);
    QCOMPARE(h.form().slider(ids::kGen1Volume).position, 99);

    // Typing not yet committed in a number edit is the edit's own to undo; once there is none,
    // Ctrl+Z in the edit undoes the last patch step.
    QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
    pitch->setFocus();
    pitch->selectAll();
    QTest::keyClicks(pitch, "-7");
    QCOMPARE(pitch->text(), QString("-7"));
    // Uncommitted typing is undone by the edit itself: the text goes back to "0" and the history
    // stays at steps + 1, the key step, since the drag was undone. The next Ctrl+Z finds no typing
    // and undoes the key step, back to 100 and to steps.
    QTest::keyClick(pitch, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pitch->text(), QString("0"));
    QCOMPARE(volume->value(), 99);
    QCOMPARE(h.session().history().undoCount(), steps + 1);
    QTest::keyClick(pitch, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(volume->value(), 100);
    QCOMPARE(h.session().history().undoCount(), steps);

    // A committed number: Ctrl+Z back in its edit undoes the step, not the typing.
    pitch->setFocus();
    pitch->selectAll();
    QTest::keyClicks(pitch, "-12");
    // Moving the focus away commits -12; the slider's position is 96 + pitch, so 84. Ctrl+Z back
    // in the edit then undoes that step, giving 96 and "0".
    volume->setFocus();
    QCOMPARE(h.control<QSlider>(ids::kGen1PitchSlider)->value(), 84);
    pitch->setFocus();
    QTest::keyClick(pitch, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.control<QSlider>(ids::kGen1PitchSlider)->value(), 96);
    QCOMPARE(pitch->text(), QString("0"));

    // The tenth randomize item, key V: one step, previewed; switching tabs is none.
    QTRY_VERIFY(!h.session().previewPosted());  // the undos' previews have played
    const size_t plays = h.sound.playCount();
    const size_t before = h.session().history().undoCount();
    volume->setFocus();
    // V is one step and is previewed; the tab switch after it adds no step, so the count is before
    // + 1 with both done.
    QTest::keyClick(volume, Qt::Key_V);
    QTRY_COMPARE(h.sound.playCount(), plays + 1);
    h.control<QTabWidget>(ids::kFilterTab)->setCurrentIndex(1);
    QCOMPARE(h.session().history().undoCount(), before + 1);

    // Shift+V, "もう少し変える": the larger step, from the run's generator, one step too; filter
    // 2's tab is shown, so its envelope moves on the editor's pixels.
    QTRY_VERIFY(!h.session().previewPosted());
    // The expected patch is made from copies of the patch and of the run's generator, so the
    // command draws the same numbers from the original.
    Patch expected = h.session().document().patch();
    RandomGenerator draws = h.session().runState().random;
    VaryPatch(expected, draws, VaryAmount::More, 1);
    QTest::keyClick(volume, Qt::Key_V, Qt::ShiftModifier);
    QVERIFY(SamePatch(h.session().document().patch(), expected));
    QTRY_COMPARE(h.sound.playCount(), plays + 2);
    QCOMPARE(h.session().history().undoCount(), before + 2);
    // The randomize menu lists Shift+V under its own text.
    const QList<QAction*> randomItems = h.frame->menuBar()->actions()[4]->menu()->actions();
    QVERIFY(std::any_of(randomItems.begin(), randomItems.end(), [](QAction* a) {
      return a->text() == QString::fromUtf8("もう少し変える\tShift+V");
    }));

    // Undoing File New brings back the saved patch's title.
    h.dialogs.savePaths.push_back(h.path("kept.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSave);
    h.frame->ExecuteCommand(ids::kCmdFileNew);
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - 無題"));
    h.frame->ExecuteCommand(ids::kCmdEditUndo);
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - kept.pl2"));
    // The tab shown is the form's, not the patch's: File New showed filter 1, and so it stays.
    QCOMPARE(h.control<QTabWidget>(ids::kFilterTab)->currentIndex(), 0);
  }

  // Renders are counted by the progress bar reaching 100, once per render.
  void previewButtonAndEnterRenderAndPlay() {
    Harness h;
    h.ShowActive();
    int renders = 0;
    connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
      if (v == 100)
        ++renders;
    });
    // A click plays at once, so the count needs no waiting.
    QTest::mouseClick(h.control<QPushButton>(ids::kPreviewButton), Qt::LeftButton);
    QCOMPARE(h.sound.playCount(), size_t{1});
    QCOMPARE(renders, 1);
    const auto play = h.sound.lastPlay();
    QCOMPARE(QString::fromStdString(play.path), h.tempFile("Plimtone2.wav"));
    // The reset patch lasts 0.75 s: 33075 samples behind the 44-byte header.
    QCOMPARE(play.bytes.size(), 44 + 2 * 33075);
    QVERIFY(play.bytes.startsWith("RIFF"));
    QVERIFY(!QFile::exists(h.tempFile("Plimtone.wav")));  // moved, not copied
    QCOMPARE(h.view()->progressBar()->value(), 0);
    // The recording output counts as playing until Finish is called, so Exit stays disabled here.
    QVERIFY(!h.frame->action(ids::kCmdAppExit)->isEnabled());  // playing

    QSlider* volume = h.control<QSlider>(ids::kMasterVolume);
    volume->setFocus();
    // Return on a slider previews; keypad Enter does the same in a number edit.
    QTest::keyClick(volume, Qt::Key_Return);
    QCOMPARE(h.sound.playCount(), size_t{2});
    QCOMPARE(renders, 2);
    h.control<QLineEdit>(ids::kGen1PitchEdit)->setFocus();
    QTest::keyClick(h.control<QLineEdit>(ids::kGen1PitchEdit), Qt::Key_Enter);
    QCOMPARE(h.sound.playCount(), size_t{3});

    // Enter on the button itself previews once, not twice.
    h.control<QPushButton>(ids::kPreviewButton)->setFocus();
    // The button's own Return and the window's must not both act: one play.
    QTest::keyClick(h.control<QPushButton>(ids::kPreviewButton), Qt::Key_Return);
    QCOMPARE(h.sound.playCount(), size_t{4});

    // The menu bar item and the form button issue the same command.
    h.frame->action(ids::kCmdPreview)->trigger();
    QCOMPARE(h.sound.playCount(), size_t{5});
    QCOMPARE(renders, 5);
  }

  void shiftReplaysWithoutRendering() {
    Harness h;
    h.ShowActive();
    QTest::mouseClick(h.control<QPushButton>(ids::kPreviewButton), Qt::LeftButton);
    // The bytes of the first preview, which a replay must hand to the output unchanged.
    const QByteArray previewed = h.sound.lastPlay().bytes;
    int renders = 0;
    connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
      if (v == 100)
        ++renders;
    });
    QSlider* slider = h.control<QSlider>(ids::kGen1Volume);
    slider->setFocus();
    // Shift pressed and released alone replays the last render.
    QTest::keyPress(slider, Qt::Key_Shift);
    QTest::keyRelease(slider, Qt::Key_Shift);
    // The replay runs on a worker thread, so the test waits for the play; no render happens.
    QTRY_COMPARE(h.sound.playCount(), size_t{2});  // the replay worker plays
    QCOMPARE(h.sound.lastPlay().bytes, previewed);
    QCOMPARE(renders, 0);
    // While the replayed sound plays, Exit is refused. The action's state is checked after the
    // File menu's aboutToShow, which is emitted by hand.
    QVERIFY(!h.session().ExitEnabled());  // the replayed sound plays
    h.sound.Finish();
    QVERIFY(h.session().ExitEnabled());
    Q_EMIT h.frame->menuBar()->actions()[0]->menu()->aboutToShow();
    QVERIFY(h.frame->action(ids::kCmdAppExit)->isEnabled());
  }

  void shiftReplaysOnItsReleaseOnlyWhenPressedAlone() {
    // One Shift gesture: whether a preview exists to replay, which control has the focus, what
    // happens while Shift is held, and the renders and replays expected from press to release.
    struct Case {
      const char* name;
      bool previewFirst;  // a sound to replay
      ControlId focus;
      std::function<void(QWidget*)> whileHeld;
      size_t renders;  // from the press to the release, both included
      size_t replays;  // plays without a render
    };
    // keyClick with Shift held, as a Shift chord is typed.
    const auto nothing = [](QWidget*) {};
    const auto key = [](Qt::Key k) {
      return [k](QWidget* w) { QTest::keyClick(w, k, Qt::ShiftModifier); };
    };
    // Shift combined with another key or a click replays nothing on release; before any preview,
    // Shift alone previews instead.
    const std::vector<Case> cases = {
        {"alone", true, ids::kGen1Volume, nothing, 0, 1},
        {"alone in a number box", true, ids::kGen1PitchEdit, nothing, 0, 1},
        // Before the first preview of a run there is nothing to replay: Shift previews.
        {"alone before the first preview", false, ids::kGen1Volume, nothing, 1, 0},
        {"Shift+A", true, ids::kGen1Volume, key(Qt::Key_A), 1, 0},
        {"Shift+A in a number box", true, ids::kGen2FineEdit, key(Qt::Key_A), 1, 0},
        {"Shift+Tab", true, ids::kGen1Volume, key(Qt::Key_Tab), 0, 0},
        {"Shift and a click", true, ids::kGen1Reverse,
         [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier); }, 0, 0},
    };
    for (const Case& c : cases) {
      // A fresh Harness per case, so counts, focus and the sound to replay start over.
      Harness h;
      h.ShowActive();
      if (c.previewFirst)
        h.frame->ExecuteCommand(ids::kCmdPreview);
      size_t renders = 0;
      connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
        if (v == 100)
          ++renders;
      });
      const size_t plays = h.sound.playCount();
      QWidget* from = h.view()->control(c.focus);
      from->setFocus();
      QCoreApplication::processEvents();
      // The press alone must do nothing; joining the replay worker makes sure any play it started
      // is counted.
      QTest::keyPress(from, Qt::Key_Shift);
      h.session().document().JoinReplayWorker();
      QVERIFY2(h.sound.playCount() == plays && renders == 0, c.name);  // nothing on the press
      c.whileHeld(from);
      // Waits out a preview the held chord posted, so it is counted before the release.
      QTRY_VERIFY2(!h.session().previewPosted(), c.name);
      // Released on whatever has the focus now, because Shift+Tab moves it.
      QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
      h.session().document().JoinReplayWorker();
      QCoreApplication::processEvents();
      QVERIFY2(renders == c.renders, c.name);
      // Plays beyond the renders are replays.
      QVERIFY2(h.sound.playCount() - plays - renders == c.replays, c.name);
    }
  }

  void exitIsRefusedOnlyWhileASoundPlays() {
    struct Case {
      const char* name;
      QKeyCombination key;
    };
    // Each key makes exactly one sound: a randomize, a vary, the first category, undo and redo
    // (each previewed) and a plain preview.
    const Case cases[] = {
        {"randomize", QKeyCombination(Qt::Key_M)},
        {"vary", QKeyCombination(Qt::Key_V)},
        {"starting point", QKeyCombination(Qt::CTRL, Qt::Key_1)},
        {"undo", QKeyCombination(Qt::CTRL, Qt::Key_Z)},
        {"redo", QKeyCombination(Qt::CTRL, Qt::Key_Y)},
        {"preview", QKeyCombination(Qt::Key_Return)},
    };
    Harness h;
    h.ShowActive();
    QMenu* file = h.frame->menuBar()->actions()[0]->menu();
    QAction* exit = h.frame->action(ids::kCmdAppExit);
    QVERIFY(exit->isEnabled());
    QSlider* volume = h.control<QSlider>(ids::kMasterVolume);
    for (const Case& c : cases) {
      volume->setFocus();
      const size_t plays = h.sound.playCount();
      // The QKeyCombination is split into key and modifiers for QTest.
      QTest::keyClick(volume, c.key.key(), c.key.keyboardModifiers());
      QTRY_VERIFY2(h.sound.playCount() == plays + 1, c.name);
      // Exit's state is read after the File menu's aboutToShow: off while the sound plays, on
      // again after Finish.
      Q_EMIT file->aboutToShow();
      QVERIFY2(!exit->isEnabled(), c.name);
      h.sound.Finish();
      Q_EMIT file->aboutToShow();
      QVERIFY2(exit->isEnabled(), c.name);
    }
    // With nothing playing, Exit closes the window and hides it.
    exit->trigger();
    QVERIFY(!h.frame->isVisible());
  }

  void rightClickAnywherePreviewsAndNeverReachesTheControl() {
    Harness h;
    h.ShowActive();
    QSlider* pitch = h.control<QSlider>(ids::kGen1PitchSlider);
    const int before = pitch->value();
    // A right click near the slider's right end previews, and neither the slider nor the model
    // moves.
    QTest::mouseClick(pitch, Qt::RightButton, {}, QPoint(pitch->width() - 3, pitch->height() / 2));
    QCOMPARE(pitch->value(), before);
    QCOMPARE(h.form().slider(ids::kGen1PitchSlider).position, before);
    QCOMPARE(h.sound.playCount(), size_t{1});

    auto* editor = h.view()->ampEditor();
    const auto points = h.form().ampEditor.points;
    // A right click on an envelope point previews without moving any of the five points.
    QTest::mouseClick(editor, Qt::RightButton, {}, QPoint(points[2].x, points[2].y));
    QCOMPARE(h.sound.playCount(), size_t{2});
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(h.form().ampEditor.points[i].x, points[i].x);
      QCOMPARE(h.form().ampEditor.points[i].y, points[i].y);
    }

    QCheckBox* rev = h.control<QCheckBox>(ids::kGen1Reverse);
    QTest::mouseClick(rev, Qt::RightButton);
    QVERIFY(!rev->isChecked());
    // The bare form at (640, 5) previews too; with the check box's click that makes four plays in
    // all.
    QTest::mouseClick(h.view(), Qt::RightButton, {}, QPoint(640, 5));  // the bare form
    QCOMPARE(h.sound.playCount(), size_t{4});
  }

  void typedNumbersCommitWhenTheFocusLeaves() {
    Harness h;
    h.ShowActive();
    QLineEdit* edit = h.control<QLineEdit>(ids::kGen1PitchEdit);
    QSlider* slider = h.control<QSlider>(ids::kGen1PitchSlider);
    struct Case {
      const char* typed;
      int slider;           // where the slider ends
      const char* message;  // "" for none
    };
    // The pitch slider sits at 96 + pitch. 97 is out of range and refused with the range message,
    // -12 gives 84, a lone minus is refused as no integer, and 96 gives 192.
    const Case cases[] = {
        {"97", 96, "-96 から 96 までの整数を入力してください。"},
        {"-12", 84, ""},
        {"-", 84, "整数を入力してください。"},  // a minus without digits
        {"96", 192, ""},
    };
    for (const Case& c : cases) {
      h.messages.texts.clear();
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      // Typing alone moves neither the slider nor the model.
      QCOMPARE(slider->value(), h.form().slider(ids::kGen1PitchSlider).position);
      const int beforeTab = slider->value();
      QTest::keyClick(edit, Qt::Key_Tab);
      QCoreApplication::processEvents();
      QVERIFY2(slider->value() == c.slider, c.typed);
      if (c.message[0] == '\0') {
        QVERIFY2(h.messages.texts.empty(), c.typed);
      } else {
        QCOMPARE(h.messages.texts.size(), size_t{1});
        QCOMPARE(QString::fromStdString(h.messages.texts[0]), QString::fromUtf8(c.message));
        QCOMPARE(slider->value(), beforeTab);
        // After a refused number the focus comes back to the edit through the event loop, hence
        // the retry.
        QTRY_COMPARE(QApplication::focusWidget(), edit);  // back to the offending edit
        // Put a valid number back for the next case.
        edit->selectAll();
        // The number the slider holds, for example 84 - 96 = -12, so the next case starts from
        // valid text.
        QTest::keyClicks(edit, QString::number(beforeTab - 96));
      }
    }
    // Moving the slider writes its value into the edit.
    slider->setValue(108);
    // Position 108 writes 108 - 96 = 12 into the edit.
    QCOMPARE(edit->text(), QString("12"));
  }

  void aTypedNumberCountsForEveryCommandThatReadsThePatch() {
    // Typed into Generater1's pitch box, never left: each command takes the number first.
    constexpr int kZero = 96;  // the slider's position for pitch 0
    struct Case {
      const char* name;
      const char* typed;
      std::function<void(Harness&, QLineEdit*)> act;
      int pitch;  // the patch's pitch after the command
      size_t messages;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
      return [k, m](Harness&, QLineEdit* edit) { QTest::keyClick(edit, k, m); };
    };
    auto command = [](CommandId id) {
      return [id](Harness& h, QLineEdit*) { h.frame->action(id)->trigger(); };
    };
    // Each command first commits the typed number. Enter, Alt+P and the preview item play it; a
    // refused number (97 or a lone minus) shows one message and leaves the pitch at 0; M
    // randomizes the mix and keeps the number; Undo commits 24 as its own step and takes it back;
    // Ctrl+S saves 60; WaveOut writes -33.
    const std::vector<Case> cases = {
        {"Enter", "24", key(Qt::Key_Return), 24, 0},
        {"Alt+P", "-7", key(Qt::Key_P, Qt::AltModifier), -7, 0},
        {"preview item", "60", command(ids::kCmdPreview), 60, 0},
        {"Enter, refused", "97", key(Qt::Key_Return), 0, 1},
        {"M", "24", key(Qt::Key_M), 24, 0},
        {"M, refused", "-", key(Qt::Key_M), 0, 1},
        {"redo after undo", "24", command(ids::kCmdEditUndo), 0, 0},
        {"Ctrl+S", "60", key(Qt::Key_S, Qt::ControlModifier), 60, 0},
        {"WaveOut", "-33", command(ids::kCmdWaveOut), -33, 0},
    };
    for (const Case& c : cases) {
      Harness h;
      h.ShowActive();
      // Answers for any Save or WaveOut dialog the command opens.
      h.dialogs.savePaths.push_back(h.path("typed.pl2"));
      h.dialogs.waveOutPaths.push_back(h.path("typed.wav"));
      // A step before the typing, for Undo to have one.
      QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
      volume->setFocus();
      // A step made before the typing, so Undo has something that must survive.
      QTest::keyClick(volume, Qt::Key_Down);
      const int volumeChanged = volume->value();
      QVERIFY(h.session().CanUndo());
      QLineEdit* edit = h.control<QLineEdit>(ids::kGen1PitchEdit);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      // The command runs while the edit still has the focus and its text is uncommitted.
      c.act(h, edit);
      QCoreApplication::processEvents();
      QVERIFY2(h.messages.texts.size() == c.messages, c.name);
      QVERIFY2(h.form().slider(ids::kGen1PitchSlider).position == kZero + c.pitch, c.name);
      const QString name = c.name;
      if (name.startsWith("Enter") || name == "Alt+P" || name == "preview item") {
        // What was played is the patch as it now is: a preview from the button plays the same.
        QVERIFY2(h.sound.playCount() == 1, c.name);
        const QByteArray played = h.sound.lastPlay().bytes;
        // A fresh preview of the current patch must give the same bytes, which shows the sound
        // already played used the typed number.
        h.frame->ExecuteCommand(ids::kCmdPreview);
        QVERIFY2(h.sound.lastPlay().bytes == played, c.name);
      } else if (name == "M") {
        // The number and the randomize are one step.
        h.frame->action(ids::kCmdEditUndo)->trigger();
        QVERIFY2(h.form().slider(ids::kGen1PitchSlider).position == kZero, c.name);
        QVERIFY2(volume->value() == volumeChanged, c.name);
      } else if (name == "redo after undo") {
        // The typing was a step of its own, which the undo took back; the step before stays.
        QCOMPARE(volume->value(), volumeChanged);
        h.frame->action(ids::kCmdEditRedo)->trigger();
        QCOMPARE(h.form().slider(ids::kGen1PitchSlider).position, kZero + 24);
      } else if (name == "Ctrl+S") {
        // Reopening the saved file after File New shows that the file held 60.
        h.frame->ExecuteCommand(ids::kCmdFileNew);
        QVERIFY(h.frame->OpenDocumentFile(h.path("typed.pl2")));
        QCOMPARE(h.form().slider(ids::kGen1PitchSlider).position, kZero + 60);
      } else if (name == "WaveOut") {
        // The written file equals a preview of the same patch.
        QFile out(h.path("typed.wav"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        h.frame->ExecuteCommand(ids::kCmdPreview);
        QCOMPARE(out.readAll(), h.sound.lastPlay().bytes);
      }
    }
  }

  void categoryKeysMakeAStartingPointFromEveryControlAsOneStep() {
    Harness h;
    h.ShowActive();
    const std::span<const PatchCategory> categories = PatchCategories();
    // The checks below use the first eight and then the first twelve categories.
    QVERIFY(categories.size() >= 8);
    // The menu lists every category with its key.
    QMenu* kinds = h.frame->menuBar()->actions()[5]->menu();
    QCOMPARE(kinds->actions().size(), static_cast<qsizetype>(categories.size()));
    // The first item shows Ctrl+1 and the tenth, index 9, shows Ctrl+0; from the eleventh on there
    // is no shortcut.
    QCOMPARE(kinds->actions()[0]->text(), QString::fromUtf8(categories[0].caption) + "\tCtrl+1");
    QCOMPARE(kinds->actions()[7]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_8));
    QVERIFY(categories.size() >= 12);
    QCOMPARE(kinds->actions()[9]->text(), QString::fromUtf8(categories[9].caption) + "\tCtrl+0");
    QCOMPARE(kinds->actions()[10]->shortcut(), QKeySequence());  // the menu only from here

    // The master volume is set to 37 and stepped to 36 as a step of its own; category patches must
    // leave it as it is.
    h.control<QSlider>(ids::kMasterVolume)->setValue(37);
    QTest::keyClick(h.control<QSlider>(ids::kMasterVolume), Qt::Key_Left);  // a step of its own
    const int32_t volume = h.session().document().patch().params.masterVolume;
    for (size_t k = 0; k < categories.size(); ++k) {
      QTRY_VERIFY(!h.session().previewPosted());
      const Patch before = h.session().document().patch();
      // Copies of the patch and the run's generator make the patch the command is expected to
      // produce.
      RandomGenerator expectedDraws = h.session().runState().random;
      Patch expected = before;
      MakeCategoryPatch(expected, expectedDraws, k);
      const size_t steps = h.session().history().undoCount();
      const size_t plays = h.sound.playCount();
      // From a number box too: Ctrl and a digit are the window's, not the box's.
      QWidget* from = k % 2 == 0 ? static_cast<QWidget*>(h.control<QLineEdit>(ids::kGen1PitchEdit))
                                 : h.control<QSlider>(ids::kGen2Volume);
      // Even categories start from the pitch edit and odd ones from a slider, so Ctrl with a digit
      // is shown to reach the window from both.
      from->setFocus();
      // Index k takes Ctrl+(k+1) up to index 8, and index 9 takes Ctrl+0; for example, k = 3 is
      // Ctrl+4. Later categories go through the menu.
      if (k < 10)
        QTest::keyClick(from,
                        k == 9 ? Qt::Key_0 : static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(k)),
                        Qt::ControlModifier);
      else
        kinds->actions()[static_cast<qsizetype>(k)]->trigger();
      QVERIFY(SamePatch(h.session().document().patch(), expected));
      QCOMPARE(h.session().document().patch().params.masterVolume, volume);
      QCOMPARE(h.session().history().undoCount(), steps + 1);
      QTRY_COMPARE(h.sound.playCount(), plays + 1);  // heard at once, once
      // For the first category the step is also undone and redone.
      if (k == 0) {
        h.frame->ExecuteCommand(ids::kCmdEditUndo);
        QVERIFY(SamePatch(h.session().document().patch(), before));
        h.frame->ExecuteCommand(ids::kCmdEditRedo);
        QVERIFY(SamePatch(h.session().document().patch(), expected));
      }
    }
  }

  void eachRandomizeAcceleratorChangesOnlyItsGroupAndPreviews() {
    struct Key {
      RandomizeGroup group;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    // Shift+A randomizes everything; a plain A randomizes only the amp envelope.
    const Key keys[] = {
        {RandomizeGroup::All, Qt::Key_A, Qt::ShiftModifier},
        {RandomizeGroup::AllButLength, Qt::Key_L, Qt::NoModifier},
        {RandomizeGroup::Generator, Qt::Key_G, Qt::NoModifier},
        {RandomizeGroup::Mix, Qt::Key_M, Qt::NoModifier},
        {RandomizeGroup::Option, Qt::Key_O, Qt::NoModifier},
        {RandomizeGroup::Edit, Qt::Key_E, Qt::NoModifier},
        {RandomizeGroup::Filter, Qt::Key_F, Qt::NoModifier},
        {RandomizeGroup::Amp, Qt::Key_A, Qt::NoModifier},
        {RandomizeGroup::Dist, Qt::Key_D, Qt::NoModifier},
    };
    Harness h;
    h.ShowActive();
    int renders = 0;
    connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
      if (v == 100)
        ++renders;
    });
    for (const Key& k : keys) {
      // The command id, as text, names the case in failure messages.
      const std::string name = std::to_string(ToInt(RandomizeCommand(k.group)));
      h.frame->ExecuteCommand(ids::kCmdFileNew);
      h.frame->ExecuteCommand(ids::kCmdPreview);  // the document now holds the shown envelope
      const Snapshot before = TakeSnapshot(h.session());
      const std::set<std::string> allowed = AllowedChanges(k.group);
      bool changed = false;
      // A group of one draw (Mix) may draw what it had: try a few times.
      for (int attempt = 0; attempt < 12 && !changed; ++attempt) {
        const int rendersBefore = renders;
        h.control<QSlider>(ids::kMasterVolume)->setFocus();
        // Sent to whatever took the focus from the master volume.
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        // One render per key, the preview the command posts.
        QTRY_VERIFY2(renders == rendersBefore + 1, name.c_str());  // the posted preview
        const Snapshot after = TakeSnapshot(h.session());
        // Every changed key is checked against the group on each attempt, always against the
        // snapshot taken before the first attempt.
        for (const auto& [key, value] : after) {
          if (before.at(key) == value)
            continue;
          changed = true;
          QVERIFY2(allowed.count(key) == 1, (name + " changed " + key).c_str());
        }
      }
      QVERIFY2(changed, name.c_str());
    }
  }

  void altPAndAltWWorkOncePerPressFromEveryControl() {
    // The menu bar's items and the form's buttons share the letters P and W.
    Harness h;
    h.ShowActive();
    // One focusable control of each kind, including the tab widget and the amp editor.
    const ControlId focusable[] = {ids::kGen1PitchEdit,  ids::kGen2FineEdit,  ids::kGen1Waveform,
                                   ids::kMasterVolume,   ids::kGen1Reverse,   ids::kMixButtons[0],
                                   ids::kFilterTab,      ids::kPreviewButton, ids::kWaveOutButton,
                                   ids::kCopyFilter1To2, ids::kOptInsertEdit, ids::kAmpEditor};
    for (const ControlId id : focusable) {
      QWidget* control = h.view()->control(id);
      control->setFocus();
      QCoreApplication::processEvents();
      // Keys go to the widget that actually took the focus, which for a compound control can be a
      // child of it.
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      const size_t plays = h.sound.playCount();
      // Alt+P previews exactly once, whether the menu bar or the form button could take the
      // letter.
      QTest::keyClick(focus, Qt::Key_P, Qt::AltModifier);
      QCoreApplication::processEvents();
      QVERIFY2(h.sound.playCount() == plays + 1, qPrintable(QString::number(ToInt(id))));
      const int asked = h.dialogs.waveOutAsked;
      // Alt+W asks for the WaveOut file exactly once.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
      QCoreApplication::processEvents();
      QVERIFY2(h.dialogs.waveOutAsked == asked + 1, qPrintable(QString::number(ToInt(id))));
    }
  }

  void randomizeKeysActFromTheNumberBoxesWhichKeepTheirEditingKeys() {
    Harness h;
    h.ShowActive();
    int renders = 0;
    connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
      if (v == 100)
        ++renders;
    });
    // Every single-key accelerator of the randomize menu, whatever their number.
    std::vector<QKeyCombination> keys;
    // Collects from the item table the accelerators that are one key without Ctrl, Shift ones
    // included, rather than using a fixed list.
    for (const RandomizeItem& item : kRandomizeItems) {
      const QKeySequence sequence(QString::fromLatin1(item.key));
      if (sequence.count() == 1 && !(sequence[0].keyboardModifiers() & Qt::ControlModifier))
        keys.push_back(sequence[0]);
    }
    QVERIFY(keys.size() >= 9);
    QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
    QLineEdit* fine = h.control<QLineEdit>(ids::kGen2FineEdit);
    for (QLineEdit* box : {pitch, fine}) {
      for (const QKeyCombination key : keys) {
        box->setFocus();
        QCoreApplication::processEvents();
        const int before = renders;
        // Each key randomizes and previews from the box, and the box still holds an integer
        // afterwards, not the typed letter.
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        QTRY_COMPARE(renders, before + 1);  // randomized and previewed
        bool isNumber = false;
        box->text().toInt(&isNumber);
        QVERIFY2(isNumber, qPrintable(box->text()));
      }
    }
    // Digits, minus, Backspace, Delete, arrows and Ctrl+A still edit the box.
    h.messages.texts.clear();
    pitch->setFocus();
    // Ctrl+A selects the box's text and is not taken as a randomize key.
    QTest::keyClick(pitch, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pitch, "-123");
    QCOMPARE(pitch->text(), QString("-123"));
    // Trace: "-123" becomes "-12" after Backspace. Two Lefts put the cursor after the minus, and
    // Delete removes the 1, giving "-2". Home, Right and "1" give "-12". Tab then commits it, the
    // slider goes to 96 - 12 = 84, and no message is shown.
    QTest::keyClick(pitch, Qt::Key_Backspace);
    QTest::keyClick(pitch, Qt::Key_Left);
    QTest::keyClick(pitch, Qt::Key_Left);
    QTest::keyClick(pitch, Qt::Key_Delete);
    QCOMPARE(pitch->text(), QString("-2"));
    QTest::keyClick(pitch, Qt::Key_Home);
    QTest::keyClick(pitch, Qt::Key_Right);
    QTest::keyClicks(pitch, "1");
    QCOMPARE(pitch->text(), QString("-12"));
    QTest::keyClick(pitch, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(h.control<QSlider>(ids::kGen1PitchSlider)->value(), 84);
    QVERIFY(h.messages.texts.empty());
  }

  void numberBoxesTakeOnlyDigitsAndOneLeadingMinus() {
    struct Case {
      const char* before;
      int cursor;
      const char* typed;
      const char* after;
    };
    // Letters that are no accelerator and punctuation are dropped. A minus is taken only as the
    // first character and only once, and a digit cannot go in front of it.
    const Case cases[] = {
        {"12", 2, "xz", "12"},    // letters that are no accelerator
        {"12", 2, "+ .,", "12"},  // a plus, a blank, a point, a comma
        {"1", 1, "x5", "15"},     // a letter refused, the digit after it taken
        {"12", 0, "-", "-12"},    // a minus in front
        {"-12", 3, "-", "-12"},   // a second minus
        {"12", 1, "-", "12"},     // a minus inside
        {"-12", 0, "3", "-12"},   // a digit before the minus
    };
    Harness h;
    h.ShowActive();
    // Every number edit of the form is held to the same rules.
    for (const FormModel::NumberEdit& e : FormModel::kNumberEdits) {
      QLineEdit* box = h.control<QLineEdit>(e.edit);
      for (const Case& c : cases) {
        box->setFocus();
        box->selectAll();
        // Empties the box before typing the starting text.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, c.before);
        QCOMPARE(box->text(), QString(c.before));
        box->setCursorPosition(c.cursor);
        QTest::keyClicks(box, c.typed);
        QVERIFY2(box->text() == c.after, qPrintable(QString(c.typed) + " -> " + box->text()));
        // The model's text follows the box after each keystroke.
        QCOMPARE(QString::fromStdString(h.form().editText(e.edit)), box->text());
      }
      // A paste is held to the same: a number goes in, anything else leaves the box alone.
      for (const auto& [pasted, after] : {std::pair{"-7", "-7"}, std::pair{"3a", "-7"}}) {
        // "-7" replaces the selection; "3a" is refused and the box keeps "-7".
        box->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QString(after));
      }
    }
  }

  void webPagesTellWhenNoBrowserCanBeStarted() {
    QTemporaryDir bin;
    // An opener that records its arguments, and one that fails as a desktop without any
    // method for opening the address does.
    const QString good = bin.filePath("good-opener");
    const QString bad = bin.filePath("bad-opener");
    // The good opener writes each argument on its own line to its own path plus ".args", so the
    // file shows how many arguments arrived and what they were.
    WriteFile(good, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    // The bad opener prints an error on stderr and exits with status 3.
    WriteFile(bad, "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    // Both scripts must be executable by their owner to be started.
    for (const QString& script : {good, bad})
      QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    Harness h;
    // The manual beside the program, with a name a shell would take apart.
    QVERIFY(QDir().mkpath(h.path("program/doc")));
    const QString manual = h.path("program/doc/plimtone.ja.html");
    WriteFile(manual, "<html></html>");
    // The opener and the home page are set before Restart, so the rebuilt frame uses them.
    h.urlOpener = DesktopUrlOpener(good);
    // A shell would replace "$(true)"; the address must reach the opener untouched.
    h.homePage = QStringLiteral("https://plimtone.test/?a=$(true)");
    h.Restart();
    h.frame->ExecuteCommand(ids::kCmdHelpPage);
    // The opener runs as a separate process, so the test waits for its output.
    QTRY_VERIFY(QFileInfo(good + ".args").size() > 0);
    QFile args(good + ".args");
    QVERIFY(args.open(QIODevice::ReadOnly));
    // One argument, the address as it is (no shell in between).
    QCOMPARE(QString::fromUtf8(args.readAll()), QUrl::fromLocalFile(manual).toString() + "\n");
    // Still no message after a short wait: a successful start reports nothing.
    QTest::qWait(200);
    QVERIFY(h.messages.texts.empty());

    h.urlOpener = DesktopUrlOpener(bad);
    h.Restart();
    h.frame->ExecuteCommand(ids::kCmdHelpPage);
    // A non-zero exit becomes one message; the home page then fails the same way and adds a
    // second.
    QTRY_COMPARE(h.messages.texts, std::vector<std::string>{"ブラウザ起動に失敗しました。"});
    h.frame->ExecuteCommand(ids::kCmdHomePage);
    QTRY_COMPARE(h.messages.texts.size(), size_t{2});
    // An opener that is not there at all.
    h.urlOpener = DesktopUrlOpener(bin.filePath("no-such-opener"));
    // An opener that cannot be found gives a third message.
    h.Restart();
    h.frame->ExecuteCommand(ids::kCmdHomePage);
    QTRY_COMPARE(h.messages.texts.size(), size_t{3});
  }

  void recentFileKeysAreOnlyTheEntriesThatExist() {
    Harness h;
    // A profile from a run that wrote every key, empty or not.
    for (int i = 1; i <= 9; ++i)
      h.settings->WriteString("Recent File List", "File" + std::to_string(i), "");
    // Restarted on a profile whose File1 to File9 keys exist but are empty.
    h.Restart();
    const QString a = h.path("a.pl2");
    const QString b = h.path("b.pl2");
    WriteFile(a, TestPatch());
    WriteFile(b, TestPatch());
    QVERIFY(h.frame->OpenDocumentFile(a));
    QVERIFY(h.frame->OpenDocumentFile(b));
    QFile ini(h.settings->fileName());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // The latest file is File1, and the keys File3 to File9 are gone rather than kept empty.
    QVERIFY2(text.contains("File1=" + b) && text.contains("File2=" + a), qPrintable(text));
    for (int i = 3; i <= 9; ++i)
      QVERIFY2(!text.contains(QString("File%1=").arg(i)), qPrintable(text));
    h.Restart();
    // After a restart the list reads b, then a.
    QCOMPARE(h.frame->recentFiles().entries(), QStringList({b, a}));
  }

  void openingAFileLoadsEveryControl() {
    Harness h;
    h.ShowActive();
    // Start from filter 2's tab: loading shows filter 1.
    h.control<QTabWidget>(ids::kFilterTab)->setCurrentIndex(1);
    const QString file = h.path("every value.pl2");
    WriteFile(file, TestPatch());
    h.dialogs.openPaths.push_back(file);
    // Ctrl+O takes the path queued for the recording open dialog.
    QTest::keyClick(h.frame.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(h.messages.texts.empty());
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - every value.pl2"));

    for (const StoredInt& s : kStoredInts) {
      const QByteArray what = QByteArray::number(ToInt(s.id)) + " = " + QByteArray::number(s.value);
      switch (s.kind) {
        case Kind::Check:
          // Every Check entry stores 1, so each of those controls must be checked.
          QVERIFY2(h.control<QAbstractButton>(s.id)->isChecked(), what);
          break;
        case Kind::Slider:
          QVERIFY2(h.control<QSlider>(s.id)->value() == s.value, what);
          break;
        case Kind::Mix:
          QVERIFY(h.control<QRadioButton>(ids::kMixButtons[s.value])->isChecked());
          break;
        case Kind::Combo:
          QVERIFY2(h.control<QComboBox>(s.id)->currentIndex() == s.value, what);
          break;
      }
    }
    // The second generator's ROM appears as item 12 of its combo, which then holds 14 items. Its
    // source button reads ROM and is enabled, while generator 1's is disabled.
    QCOMPARE(h.control<QComboBox>(ids::kGen2Waveform)->itemText(12), QString("bell.rom"));
    QCOMPARE(h.control<QComboBox>(ids::kGen2Waveform)->count(), 14);
    QCOMPARE(h.control<QPushButton>(ids::kGen2SourceButton)->text(), QString("ROM"));
    QVERIFY(h.control<QPushButton>(ids::kGen2SourceButton)->isEnabled());
    QVERIFY(!h.control<QPushButton>(ids::kGen1SourceButton)->isEnabled());
    // The edits show the stored slider values less their offsets: pitch 120 - 96 = 24 and 60 - 96
    // = -36, fine 150 - 100 = 50 and 20 - 100 = -80, and length 500 shown as 5.
    QCOMPARE(h.control<QLineEdit>(ids::kGen1PitchEdit)->text(), QString("24"));
    QCOMPARE(h.control<QLineEdit>(ids::kGen1FineEdit)->text(), QString("50"));
    QCOMPARE(h.control<QLineEdit>(ids::kGen2PitchEdit)->text(), QString("-36"));
    QCOMPARE(h.control<QLineEdit>(ids::kGen2FineEdit)->text(), QString("-80"));
    QCOMPARE(h.control<QLineEdit>(ids::kLengthDisplay)->text(), QString("5"));
    QCOMPARE(h.control<QSlider>(ids::kMasterVolume)->value(), 63);
    QCOMPARE(h.control<QSlider>(ids::kResoSlider)->value(), 45);
    QVERIFY(h.control<QCheckBox>(ids::kLpFilter)->isChecked());
    QCOMPARE(h.control<QTabWidget>(ids::kFilterTab)->currentIndex(), 0);
    // Each filter tab shows its own insert check box, InsertG1 on the first.
    QVERIFY(h.control<QCheckBox>(ids::kInsertG1)->isVisibleTo(h.view()));
    QVERIFY(!h.control<QCheckBox>(ids::kInsertG2)->isVisibleTo(h.view()));
    // The form keeps envelope points in editor pixels, computed from the file's percentages as
    // Pixel does.
    for (int i = 0; i < 5; ++i) {
      const PixelPoint amp = Pixel(kAmp[2 * i], kAmp[2 * i + 1]);
      QCOMPARE(h.form().ampEditor.points[i].x, amp.x);
      QCOMPARE(h.form().ampEditor.points[i].y, amp.y);
      const PixelPoint env = Pixel(kEnv0[2 * i], kEnv0[2 * i + 1]);
      QCOMPARE(h.form().filterEditor.points[i].x, env.x);
      QCOMPARE(h.form().filterEditor.points[i].y, env.y);
    }
    // Filter 2's values come up on its tab.
    h.control<QTabWidget>(ids::kFilterTab)->setCurrentIndex(1);
    // On filter 2's tab: resonance 77, low pass off and the high-pass slider disabled.
    QCOMPARE(h.control<QSlider>(ids::kResoSlider)->value(), 77);
    QVERIFY(!h.control<QCheckBox>(ids::kLpFilter)->isChecked());
    QVERIFY(!h.control<QSlider>(ids::kHpfSlider)->isEnabled());
    for (int i = 0; i < 5; ++i) {
      const PixelPoint env = Pixel(kEnv1[2 * i], kEnv1[2 * i + 1]);
      QCOMPARE(h.form().filterEditor.points[i].x, env.x);
      QCOMPARE(h.form().filterEditor.points[i].y, env.y);
    }

    // A file without the master volume at its end loads with 100.
    const QString shortFile = h.path("no volume.pl2");
    WriteFile(shortFile, TestPatch(false));
    QVERIFY(h.frame->OpenDocumentFile(shortFile));
    QCOMPARE(h.control<QSlider>(ids::kMasterVolume)->value(), 100);
  }

  void savingAndOpeningGivesBackThePatch() {
    Harness h;
    h.ShowActive();
    // Randomizes everything, so most values differ from the reset state.
    h.frame->ExecuteCommand(ids::kCmdRandomAll);
    QCoreApplication::processEvents();
    const Snapshot saved = TakeSnapshot(h.session());
    // Given without an extension, the file is saved with ".pl2" added.
    h.dialogs.savePaths.push_back(h.path("round trip"));  // no extension given
    QTest::keyClick(h.frame.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(h.path("round trip.pl2")));
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - round trip.pl2"));
    // File New in between, so the values compared come from the file.
    h.frame->ExecuteCommand(ids::kCmdFileNew);
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - 無題"));
    QVERIFY(h.frame->OpenDocumentFile(h.path("round trip.pl2")));
    const Snapshot loaded = TakeSnapshot(h.session());
    for (const auto& [key, value] : saved) {
      // Envelope points pass through percentages and may move by one pixel.
      if (key == "amp" || key == "filterEditor" || key.rfind("doc", 0) == 0)
        continue;
      QVERIFY2(loaded.at(key) == value, key.c_str());
    }
  }

  void recentFilesSurviveARestart() {
    Harness h;
    const QString first = h.path("first.pl2");
    const QString second = h.path("a folder with a rather long name/second.pl2");
    QDir().mkpath(h.path("a folder with a rather long name"));
    WriteFile(first, TestPatch());
    WriteFile(second, TestPatch());
    QVERIFY(h.frame->OpenDocumentFile(first));
    QVERIFY(h.frame->OpenDocumentFile(second));
    // A missing file fails to open and does not join the list.
    QVERIFY(!h.frame->OpenDocumentFile(h.path("missing.pl2")));
    h.Restart();
    QCOMPARE(h.frame->recentFiles().entries(), QStringList({second, first}));
    QMenu* file = h.frame->menuBar()->actions()[0]->menu();
    // Position 5 of the File menu, after New, Open, Save, Save As and a separator, is the first
    // recent entry.
    const QString shown = file->actions()[5]->text();
    // Shown as "&1 " followed by the path, shortened to at most 30 characters, starting with
    // "/..." and ending in the file name.
    QVERIFY2(shown.startsWith("&1 /...") && shown.endsWith("/second.pl2"), qPrintable(shown));
    QVERIFY(shown.size() - 3 <= 30);
    QCOMPARE(file->actions()[5]->statusTip(), QString("指定のファイルを開く"));
    // A recent entry opens its file.
    h.frame->ExecuteCommand(ids::RecentFileCommand(1));
    // Recent entry 1 is the second of the list, first.pl2; opening it moves it to the top.
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - first.pl2"));
    QCOMPARE(h.frame->recentFiles().entries(), QStringList({first, second}));
  }

  void aRecentFileThatIsGoneLeavesTheListWhenItFailsToOpen() {
    struct Case {
      const char* name;
      std::function<void(Harness&)> spoil;  // what became of patches/sound.pl2
      bool kept;
    };
    // A file or folder that is gone leaves the list; a file that exists but holds no patch, or a
    // folder under the name, stays listed.
    const std::vector<Case> cases = {
        {"removed", [](Harness& h) { QFile::remove(h.path("patches/sound.pl2")); }, false},
        {"its folder removed", [](Harness& h) { QDir(h.path("patches")).removeRecursively(); },
         false},
        {"no patch any more",
         [](Harness& h) { WriteFile(h.path("patches/sound.pl2"), "RIFF" + QByteArray(60, '\0')); },
         true},
        {"a folder in its place",
         [](Harness& h) {
           QFile::remove(h.path("patches/sound.pl2"));
           QDir().mkpath(h.path("patches/sound.pl2"));
         },
         true},
    };
    for (const Case& c : cases) {
      Harness h;
      QDir().mkpath(h.path("patches"));
      const QString sound = h.path("patches/sound.pl2");
      const QString other = h.path("other.pl2");
      WriteFile(sound, TestPatch());
      WriteFile(other, TestPatch());
      QVERIFY(h.frame->OpenDocumentFile(sound));
      QVERIFY(h.frame->OpenDocumentFile(other));
      c.spoil(h);
      h.messages.texts.clear();
      // Entry 1 is sound.pl2, opened before other.pl2.
      h.frame->ExecuteCommand(ids::RecentFileCommand(1));
      QVERIFY2(h.messages.texts.size() == 1, c.name);  // the failure says why
      QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - other.pl2"));
      const QStringList expected = c.kept ? QStringList{other, sound} : QStringList{other};
      QVERIFY2(h.frame->recentFiles().entries() == expected, c.name);
      // A menu action for entry 1 exists only while the entry is kept.
      QVERIFY2((h.frame->action(ids::RecentFileCommand(1)) != nullptr) == c.kept, c.name);
      // The restarted frame reads the same list back from the profile.
      h.Restart();  // the profile holds the list as shown
      QVERIFY2(h.frame->recentFiles().entries() == expected, c.name);
    }
  }

  void recentNamesAreShortenedToThirtyCharacters() {
    struct Case {
      const char* path;
      const char* shown;
    };
    // Paths of 30 characters or fewer stay whole (the last has 29). A longer one keeps its end
    // after "/...", so 37 characters become 23. When even the file name is longer, the name alone
    // is shown, past 30.
    const Case cases[] = {
        {"/home/u/a.pl2", "/home/u/a.pl2"},
        {"/home/user/patches/2024/explosion.pl2", "/.../2024/explosion.pl2"},
        {"/home/user/a-very-long-file-name-for-a-patch.pl2",
         "a-very-long-file-name-for-a-patch.pl2"},
        {"/123456789/123456789/12345678", "/123456789/123456789/12345678"},
    };
    for (const Case& c : cases)
      QCOMPARE(RecentFileList::Abbreviate(QString::fromUtf8(c.path), 30), QString(c.shown));
  }

  void droppedFilesOpenOneAfterTheOther() {
    Harness h;
    const QString a = h.path("dropped a.pl2");
    const QString b = h.path("dropped b.pl2");
    WriteFile(a, TestPatch());
    WriteFile(b, TestPatch(false));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // The drag must be accepted on entry for the drop to follow.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.frame.get(), &enter);
    QVERIFY(enter.isAccepted());
    // Both files open in turn. b, opened last, gives the title and heads the list, and since b has
    // no master volume it loads with 100.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.frame.get(), &drop);
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - dropped b.pl2"));
    QCOMPARE(h.frame->recentFiles().entries(), QStringList({b, a}));
    QCOMPARE(h.control<QSlider>(ids::kMasterVolume)->value(), 100);
    QCOMPARE(h.control<QSlider>(ids::kLengthSlider)->value(), 500);
  }

  void commandLineTakesOnePathWithoutItsQuotes() {
    struct Case {
      QStringList args;
      QString path;
    };
    // Arguments are joined with spaces and one pair of surrounding quotes is removed. A lone quote
    // stays, and an empty quoted pair gives an empty path, as no arguments do.
    const Case cases[] = {
        {{}, ""},
        {{"\"/tmp/a b/c.pl2\""}, "/tmp/a b/c.pl2"},
        {{"/tmp/a", "b.pl2"}, "/tmp/a b.pl2"},
        {{"x"}, "x"},
        {{"\""}, "\""},
        {{"\"\""}, ""},
    };
    for (const Case& c : cases)
      QCOMPARE(CMainFrame::CommandLinePath(c.args), c.path);
    Harness h;
    WriteFile(h.path("started with.pl2"), TestPatch());
    // A quoted path on the command line opens that file.
    h.frame->OpenCommandLine({"\"" + h.path("started with.pl2") + "\""});
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - started with.pl2"));
  }

  void brokenFilesShowTheirMessageAndChangeNothing() {
    Harness h;
    // 9 bytes of header, 46 integers of 4, 10 doubles of 8, 4 integers of 4 and 20 doubles of 8
    // make 449 bytes, so the appended bytes stand where the first source's name begins.
    QByteArray huge = TestPatch().left(449);
    huge.append(char(0xff));
    huge.append("\xff\xff\xff\xff\xff\xff", 6);  // a name claiming 4 GB
    // 8 MiB of bytes from a fixed formula, the same on every run.
    QByteArray garbage(8 * 1024 * 1024, '\0');
    for (int i = 0; i < garbage.size(); ++i)
      garbage[i] = char((static_cast<uint32_t>(i) * 7919u) >> 3);
    QByteArray wav = "RIFF" + QByteArray(2000, '\0');  // "R" reads as a length of 82
    struct Case {
      const char* name;
      QByteArray bytes;
      QStringList messages;  // any of these
    };
    // A case passes when the one message shown is any of those listed.
    const std::vector<Case> cases = {
        {"truncated.pl2", TestPatch().left(300), {"予期しないファイル形式です。"}},
        {"cut in volume.pl2", TestPatch().left(453), {"予期しないファイル形式です。"}},
        {"lower case.pl2",
         QByteArray("\x08plimtone") + TestPatch().mid(9),
         {"Plimtoneデータファイルではありません！"}},
        {"sound.wav", wav, {"Plimtoneデータファイルではありません！"}},
        {"garbage.pl2", garbage, {"Plimtoneデータファイルではありません！"}},
        {"huge name.pl2",
         huge,
         {"予期しないファイル形式です。", "ドキュメントを開くことに失敗しました。"}},
    };
    // Each case first loads good.pl2 and moves a slider through the model, then opens the broken
    // file; title, recent list and every snapshot value must stay as before.
    for (const Case& c : cases) {
      // A loaded patch with a change of its own: the failure keeps both.
      WriteFile(h.path("good.pl2"), TestPatch());
      QVERIFY(h.frame->OpenDocumentFile(h.path("good.pl2")));
      h.form().OnSliderScrolled(ids::kGen1Volume, 42);
      const Snapshot loaded = TakeSnapshot(h.session());
      const QString title = h.frame->windowTitle();
      const QStringList recent = h.frame->recentFiles().entries();
      h.messages.texts.clear();
      WriteFile(h.path(c.name), c.bytes);
      QVERIFY2(!h.frame->OpenDocumentFile(h.path(c.name)), c.name);
      QVERIFY2(h.messages.texts.size() == 1, c.name);
      QVERIFY2(c.messages.contains(QString::fromStdString(h.messages.texts[0])),
               h.messages.texts[0].c_str());
      QCOMPARE(h.frame->recentFiles().entries(), recent);
      QCOMPARE(h.frame->windowTitle(), title);
      QVERIFY2(TakeSnapshot(h.session()) == loaded, c.name);
    }
    // Files that cannot be read name themselves in the message.
    for (const QString& path : {h.path("does not exist.pl2"), h.path("")}) {
      h.messages.texts.clear();
      QVERIFY(!h.frame->OpenDocumentFile(path));
      QCOMPARE(h.messages.texts.size(), size_t{1});
      QVERIFY2(QString::fromStdString(h.messages.texts[0]).contains(QFileInfo(path).fileName()),
               h.messages.texts[0].c_str());
    }
    // A pipe nobody writes to, a device or a folder is no patch: refused at once, like
    // plimtone-render refuses it, with the message for the cause; the patch stays.
    const QString fifo = h.path("pipe.pl2");
    // A pipe with no writer would block a read-only open until one appeared; the test expects it
    // refused with the access message instead.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteFile(h.path("good.pl2"), TestPatch());
    QVERIFY(h.frame->OpenDocumentFile(h.path("good.pl2")));
    const Snapshot loaded = TakeSnapshot(h.session());
    // A pipe, an empty device, an endless device and a folder each get one message with the
    // absolute path, and the title and patch stay.
    for (const QString& path : {fifo, QString("/dev/null"), QString("/dev/zero"), h.path("")}) {
      h.messages.texts.clear();
      QVERIFY2(!h.frame->OpenDocumentFile(path), qPrintable(path));
      QCOMPARE(h.messages.texts,
               std::vector<std::string>{QFileInfo(path).absoluteFilePath().toStdString() +
                                        " へのアクセスは拒否されました。"});
      QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - good.pl2"));
      QVERIFY(TakeSnapshot(h.session()) == loaded);
    }
    // The program keeps working.
    h.frame->ExecuteCommand(ids::kCmdPreview);
    QVERIFY(h.sound.playCount() >= 1);
  }

  void sourceCommandsImportAWaveAndShowPressed() {
    Harness h;
    // 44100 samples of a 16-bit mono 44100 Hz file: one second.
    Pl2Bytes wav;  // the same little-endian writer
    // A 44-byte header: RIFF size 36 + data, PCM format 1, one channel, 44100 Hz, 88200 bytes a
    // second, block align 2 and 16 bits, then 88200 data bytes, which is 44100 samples or one
    // second.
    wav.Raw("RIFF").Int(36 + 88200).Raw("WAVEfmt ").Int(16).U16(1).U16(1).Int(44100).Int(88200);
    wav.U16(2).U16(16).Raw("data").Int(88200).Raw(std::string(88200, '\x10'));
    WriteFile(h.path("one second.wav"), AsQBytes(wav.bytes));
    h.dialogs.waveInPaths.push_back(h.path("one second.wav"));
    QToolBar* toolbar = h.frame->findChild<QToolBar*>();
    auto* button =
        qobject_cast<QToolButton*>(toolbar->widgetForAction(h.frame->action(ids::kCmdWaveInG1)));
    // The toolbar button of WaveIn G1 takes the queued file.
    QTest::mouseClick(button, Qt::LeftButton);
    // The import checks WaveIn G1 and leaves ROM G1 unchecked.
    QVERIFY(h.frame->action(ids::kCmdWaveInG1)->isChecked());
    QVERIFY(!h.frame->action(ids::kCmdRomG1)->isChecked());
    QCOMPARE(h.control<QComboBox>(ids::kGen1Waveform)->currentIndex(), 13);
    // The length follows the one-second file: slider 100, shown as 1.
    QCOMPARE(h.control<QSlider>(ids::kLengthSlider)->value(), 100);
    QCOMPARE(h.control<QLineEdit>(ids::kLengthDisplay)->text(), QString("1"));
    QVERIFY(h.control<QRadioButton>(ids::kMixG1)->isChecked());
    // Point 3 at (201, 6) is the editor's right edge at its top row, full level.
    QCOMPARE(h.form().ampEditor.points[3].y, 6);  // sustain shape: full level to the end
    QCOMPARE(h.form().ampEditor.points[3].x, 201);

    // ROM G2 opens the selector; cancelled, it changes no source.
    h.frame->ExecuteCommand(ids::kCmdRomG2);
    // The chooser is shown once, and ROM G2's action still reads checked until another waveform is
    // picked.
    QCOMPARE(h.dialogs.romChooserShown, 1);
    QVERIFY(h.frame->action(ids::kCmdRomG2)->isChecked());
    QCOMPARE(h.control<QPushButton>(ids::kGen2SourceButton)->text(), QString("ROM"));
    // Picking another waveform releases the button.
    QComboBox* combo = h.control<QComboBox>(ids::kGen2Waveform);
    // setCurrentIndex does not emit activated, which only a user's choice sends, so the signal is
    // emitted by hand.
    combo->setCurrentIndex(3);
    Q_EMIT combo->activated(3);
    QVERIFY(!h.frame->action(ids::kCmdRomG2)->isChecked());
    QVERIFY(!h.control<QPushButton>(ids::kGen2SourceButton)->isEnabled());
  }

  void webPagesAboutAndAssociation() {
    Harness h;
    // Without a manual beside the program nor installed, help says so.
    h.frame->ExecuteCommand(ids::kCmdHelpPage);
    // With no manual anywhere, one message is shown and no URL is opened.
    QCOMPARE(h.messages.texts, std::vector<std::string>{kManualMissingMessage});
    QVERIFY(h.openedUrls.empty());
    // The manual in the program's language comes first; the one without a language is taken
    // where there is no such one.
    QVERIFY(QDir().mkpath(h.path("program/doc")));
    // With only the manual without a language, that one is opened; once the Japanese one exists,
    // it is preferred.
    WriteFile(h.path("program/doc/plimtone.html"), "<html></html>");
    h.frame->ExecuteCommand(ids::kCmdHelpPage);
    WriteFile(h.path("program/doc/plimtone.ja.html"), "<html></html>");
    h.frame->ExecuteCommand(ids::kCmdHelpPage);
    QCOMPARE(h.openedUrls,
             (std::vector<QString>{
                 QUrl::fromLocalFile(h.path("program/doc/plimtone.html")).toString(),
                 QUrl::fromLocalFile(h.path("program/doc/plimtone.ja.html")).toString()}));
    // No home page in this build: no item names one, and the command does nothing.
    QVERIFY(h.frame->action(ids::kCmdHomePage) == nullptr);
    h.frame->ExecuteCommand(ids::kCmdHomePage);
    QCOMPARE(h.openedUrls.size(), size_t{2});
    // About receives an empty home-page address.
    h.frame->ExecuteCommand(ids::kCmdAbout);
    QCOMPARE(h.dialogs.aboutShown, 1);
    QCOMPARE(h.dialogs.aboutHomePage, QString());
    // A build that names one.
    h.homePage = QStringLiteral("https://plimtone.test/");
    // Rebuilt with a home page: the item exists and opens it, and About receives the address.
    h.Restart();
    QVERIFY(h.frame->action(ids::kCmdHomePage) != nullptr);
    h.frame->ExecuteCommand(ids::kCmdHomePage);
    QCOMPARE(h.openedUrls.back(), h.homePage);
    h.frame->ExecuteCommand(ids::kCmdAbout);
    QCOMPARE(h.dialogs.aboutHomePage, h.homePage);

    const QString mime = h.path("data/mime/packages/plimtone.xml");
    const QString entry = h.path("data/applications/plimtone.desktop");
    // Cancel writes neither the MIME package nor the desktop entry and runs no process.
    h.dialogs.association = AssociationAnswer::Cancel;
    h.frame->ExecuteCommand(ids::kCmdAssociate);
    QVERIFY(!QFile::exists(mime) && !QFile::exists(entry));
    QVERIFY(h.processRuns.empty());
    h.dialogs.association = AssociationAnswer::Yes;
    // Yes writes both; the entry's Exec line quotes the program's path and passes the file as %f.
    h.frame->ExecuteCommand(ids::kCmdAssociate);
    QVERIFY(QFile::exists(mime) && QFile::exists(entry));
    QFile desktop(entry);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QVERIFY(
        desktop.readAll().contains(("Exec=\"" + h.path("program/plimtone") + "\" %f").toUtf8()));
    // No removes the MIME package and leaves the desktop entry.
    h.dialogs.association = AssociationAnswer::No;
    h.frame->ExecuteCommand(ids::kCmdAssociate);
    QVERIFY(!QFile::exists(mime) && QFile::exists(entry));
  }

  void waveOutSavesTheSoundAndRemembersTheFolder() {
    Harness h;
    QDir().mkpath(h.path("exports"));
    // The existing 100000 bytes are replaced by the 66194-byte sound.
    WriteFile(h.path("exports/old.wav"), QByteArray(100000, 'x'));  // replaced without asking
    h.dialogs.waveOutPaths.push_back(h.path("exports/old.wav"));
    QTest::mouseClick(h.control<QPushButton>(ids::kWaveOutButton), Qt::LeftButton);
    QFile out(h.path("exports/old.wav"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.size(), qint64{44 + 2 * 33075});
    QVERIFY(out.read(4) == "RIFF");
    // The folder is remembered with a trailing slash.
    QCOMPARE(h.settings->ReadString("String", "FileFolder", ""),
             (h.path("exports") + "/").toStdString());
    QCOMPARE(h.sound.playCount(), size_t{0});  // WaveOut plays nothing
    // Cancelled: nothing is written and the folder stays.
    h.frame->action(ids::kCmdWaveOut)->trigger();
    QCOMPARE(h.settings->ReadString("String", "FileFolder", ""),
             (h.path("exports") + "/").toStdString());
  }

  // The file type chosen in WaveOut's dialog and the export settings make the file; the status
  // bar says what was written, in the program's language, and the profile keeps both for the
  // next time.
  void waveOutWritesTheChosenFileTypeAndSaysSo_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("oggStatus");
    QTest::addColumn<QString>("wavStatus");
    QTest::newRow("Japanese") << UiLanguage::Japanese
                              << QString("coin-01.ogg を書き出しました (Ogg Vorbis, 22 050 Hz)")
                              << QString("second.wav を書き出しました (WAV 16-bit, 22 050 Hz)");
    QTest::newRow("English") << UiLanguage::English
                             << QString("Wrote coin-01.ogg (Ogg Vorbis, 22 050 Hz)")
                             << QString("Wrote second.wav (WAV 16-bit, 22 050 Hz)");
  }

  void waveOutWritesTheChosenFileTypeAndSaysSo() {
    QFETCH(UiLanguage, language);
    QVERIFY(ApplyLanguage(language, QStringLiteral("plimtone")));
    Harness h;
    QDir().mkpath(h.path("exports"));
    // The answer the export settings dialog gives. The dialog is shown the profile's current
    // choice, the default on a fresh profile, and the rate 22050 is stored.
    h.dialogs.exportChoices.push_back(
        ExportChoice{ExportFormat::Wav, 22050, ExportDepth::S16, std::nullopt, false});
    h.frame->ExecuteCommand(ids::kCmdExportSettings);
    QVERIFY(h.dialogs.exportShown && ExportOptionsFor(ExportFormat::Wav, *h.dialogs.exportShown)
                                         .IsDefault());  // a fresh profile: the default
    QCOMPARE(h.settings->ReadInt("Export", "Rate", 0), 22050);

    // The .ogg name selects Ogg Vorbis: the file starts with "OggS", the status names format and
    // rate, and the profile keeps "ogg".
    h.dialogs.waveOutPaths.push_back(h.path("exports/coin-01.ogg"));
    h.frame->ExecuteCommand(ids::kCmdWaveOut);
    QFile ogg(h.path("exports/coin-01.ogg"));
    QVERIFY(ogg.open(QIODevice::ReadOnly));
    QVERIFY(ogg.read(4) == "OggS");
    QTEST(h.frame->statusText(), "oggStatus");
    QCOMPARE(h.settings->ReadString("Export", "Format", ""), std::string("ogg"));

    // The next dialog proposes the kept type; a WAV file takes the kept rate.
    h.dialogs.waveOutPaths.push_back(h.path("exports/second.wav"));
    h.frame->ExecuteCommand(ids::kCmdWaveOut);
    // The next WaveOut proposes a name ending in .ogg, the kept type; the .wav chosen gives WAV at
    // the kept 22050 Hz.
    QVERIFY(h.dialogs.waveOutProposed.endsWith(".ogg"));
    QTEST(h.frame->statusText(), "wavStatus");
    QFile wav(h.path("exports/second.wav"));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    // 33075 samples at half the rate round up to 16538, so 44 + 33076 = 33120 bytes.
    QCOMPARE(wav.size(), qint64{44 + 2 * 16538});  // 33075 samples at half the rate
    QCOMPARE(h.sound.playCount(), size_t{0});      // WaveOut plays nothing
    // Back to Japanese for the later tests.
    ApplyLanguage(UiLanguage::Japanese, QStringLiteral("plimtone"));
  }

  void waveOutRemembersTheFolderOnlyOnceTheFileIsWritten() {
    const char* const unwritable[] = {
        "missing/out.wav",      // a folder that does not exist
        "elsewhere/taken.wav",  // a folder in the file's place
    };
    Harness h;
    QDir().mkpath(h.path("exports"));
    // A folder named taken.wav stands where the file would go.
    QDir().mkpath(h.path("elsewhere/taken.wav"));
    h.dialogs.waveOutPaths.push_back(h.path("exports/first.wav"));
    h.frame->ExecuteCommand(ids::kCmdWaveOut);
    QVERIFY(QFile::exists(h.path("exports/first.wav")));
    const std::string remembered = (h.path("exports") + "/").toStdString();
    QCOMPARE(h.settings->ReadString("String", "FileFolder", ""), remembered);
    // Each failed write shows one message and leaves the remembered folder as that of the last
    // file written.
    for (const char* chosen : unwritable) {
      h.messages.texts.clear();
      h.dialogs.waveOutPaths.push_back(h.path(chosen));
      h.frame->ExecuteCommand(ids::kCmdWaveOut);
      QVERIFY2(h.messages.texts.size() == 1, chosen);  // the failure says why
      QVERIFY2(h.settings->ReadString("String", "FileFolder", "") == remembered, chosen);
    }
  }

  void previewMenuHoldsAutoPlayOnByDefaultAndTheProfileKeepsIt() {
    // AutoPlay::Unset starts from a profile without the key, to see the default, which is on.
    Harness h(AutoPlay::Unset);
    QMenu* preview = h.frame->menuBar()->actions()[3]->menu();
    QVERIFY(preview != nullptr);
    QStringList texts;
    for (QAction* a : preview->actions())
      texts << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(texts, QStringList({"プレビュー(&P)\tEnter", "リプレイ(&R)\tShift", "-",
                                 "変更したら再生(&A)"}));
    QAction* autoPlay = h.frame->action(ids::kCmdAutoPlay);
    QVERIFY(autoPlay->isCheckable());
    QVERIFY(autoPlay->isChecked());
    QVERIFY(h.session().autoPlay());
    autoPlay->showStatusText(h.frame.get());
    QCOMPARE(h.frame->statusText(), QString("フォームで音を変えるたびに、変えた音を再生します"));

    // Reads the profile file directly, so the check sees what the next start would read.
    auto stored = [&] {
      return QSettings(h.settings->fileName(), QSettings::IniFormat).value("Preview/AutoPlay");
    };
    // Toggled off: the session follows and 0 is stored. A restart reads it back as off, and the
    // command turns it on again with 1 stored.
    autoPlay->trigger();
    QVERIFY(!autoPlay->isChecked());
    QVERIFY(!h.session().autoPlay());
    QCOMPARE(stored(), QVariant(0));
    h.Restart();
    QVERIFY(!h.frame->action(ids::kCmdAutoPlay)->isChecked());
    QVERIFY(!h.session().autoPlay());
    h.frame->ExecuteCommand(ids::kCmdAutoPlay);
    QVERIFY(h.frame->action(ids::kCmdAutoPlay)->isChecked());
    QCOMPARE(stored(), QVariant(1));
    h.Restart();
    QVERIFY(h.frame->action(ids::kCmdAutoPlay)->isChecked());

    // The menu's first two items preview and replay.
    h.frame->action(ids::kCmdPreview)->trigger();
    QCOMPARE(h.sound.playCount(), size_t{1});
    // The second item replays on the worker, hence the retry.
    h.frame->action(ids::kCmdReplay)->trigger();
    QTRY_COMPARE(h.sound.playCount(), size_t{2});
  }

  void withAutoPlayEachChangeOfTheFormIsHeardOnceWhenComplete() {
    Harness h(AutoPlay::On);
    h.ShowActive();
    size_t plays = 0;
    // After a short wait, exactly one play since the last check, which becomes the new baseline.
    auto heardOnce = [&](const char* what) {
      QTest::qWait(20);  // the event loop runs what was posted, and then some
      QVERIFY2(h.sound.playCount() == plays + 1,
               qPrintable(QString("%1: %2 plays").arg(what).arg(h.sound.playCount() - plays)));
      plays = h.sound.playCount();
    };

    QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Left);
    heardOnce("a slider stepped by a key");
    QTest::mouseClick(h.control<QCheckBox>(ids::kGen1Reverse), Qt::LeftButton);
    heardOnce("a check box");
    QTest::mouseClick(h.control<QRadioButton>(ids::kMixButtons[3]), Qt::LeftButton);
    heardOnce("a mix button");

    // An envelope point: silent while dragged, heard once released.
    CEnvelopeEditor* filter = h.view()->filterEditor();
    const PixelPoint p = h.form().filterEditor.points[2];
    // Dragging a point is silent; the release plays once.
    QTest::mousePress(filter, Qt::LeftButton, {}, QPoint(p.x, p.y));
    QTest::mouseMove(filter, QPoint(p.x + 10, p.y + 20));
    QTest::qWait(20);
    QCOMPARE(h.sound.playCount(), plays);
    QTest::mouseRelease(filter, Qt::LeftButton, {}, QPoint(p.x + 10, p.y + 20));
    heardOnce("an envelope drag");
    QTest::mouseClick(h.control<QPushButton>(ids::kReverseFilter), Qt::LeftButton);
    heardOnce("Rev");

    // A number typed and committed by moving the focus on.
    QLineEdit* pitch = h.control<QLineEdit>(ids::kGen1PitchEdit);
    pitch->setFocus();
    pitch->selectAll();
    // Typing is silent; moving the focus commits the number and plays once.
    QTest::keyClicks(pitch, "-5");
    QTest::qWait(20);
    QCOMPARE(h.sound.playCount(), plays);  // typing is no change yet
    volume->setFocus();
    heardOnce("a committed number");

    // Commands that preview by themselves are heard once, not twice.
    QTest::keyClick(volume, Qt::Key_L);
    // A command that previews by itself is heard once with auto-play on.
    heardOnce("randomize");
    QTest::keyClick(volume, Qt::Key_Z, Qt::ControlModifier);
    heardOnce("undo");
    // (The randomized patch put the focus on the master volume.)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    heardOnce("Enter");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    heardOnce("Alt+P");

    // A key held on the length slider: the steps pile up while the window is busy, and one
    // preview of the last length follows.
    QSlider* length = h.control<QSlider>(ids::kLengthSlider);
    length->setFocus();
    const int from = length->value();
    // One length unit is 441 samples, a hundredth of a second at 44100 Hz. From the reset length
    // 75, ten steps give 85 × 441 = 37485 samples in the one play.
    for (int i = 0; i < 10; ++i)
      QTest::keyClick(length, Qt::Key_Right);
    heardOnce("a burst");
    QCOMPARE(length->value(), from + 10);
    QCOMPARE(h.sound.lastPlay().bytes.size(), 44 + 2 * (from + 10) * 441);

    // Off: the same gestures are silent.
    h.frame->ExecuteCommand(ids::kCmdAutoPlay);
    // Auto-play off: a length step and a click play nothing, and the length ends at from + 9.
    QTest::keyClick(length, Qt::Key_Left);
    QTest::mouseClick(h.control<QCheckBox>(ids::kGen1Reverse), Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(h.sound.playCount(), plays);
    QCOMPARE(length->value(), from + 9);
  }

  void theWaveformShowsWhatWasPlayedAndAClickPlaysItAgain() {
    Harness h;
    h.ShowActive();
    CWaveformView* waveform = h.frame->waveform();
    // Under the form and as wide as it; the form stays where it was and the window grows.
    QCOMPARE(h.view()->geometry(), QRect(0, 0, 648, 475));
    QCOMPARE(waveform->geometry(), QRect(0, 475, 648, CWaveformView::kHeight));
    QCOMPARE(h.frame->centralWidget()->size(), QSize(648, 475 + CWaveformView::kHeight));
    QCOMPARE(waveform->sampleCount(), int64_t{0});

    int renders = 0;
    connect(h.view()->progressBar(), &QProgressBar::valueChanged, [&](int v) {
      if (v == 100)
        ++renders;
    });
    // The samples of what the sound output was given, and the picture of them.
    auto playedSamples = [&] {
      // Decodes the played file as little-endian 16-bit samples after the 44-byte header.
      const QByteArray bytes = h.sound.lastPlay().bytes;
      std::vector<int16_t> samples;
      for (qsizetype at = 44; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<int16_t>(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)));
      return samples;
    };
    // The lowest column minimum and the highest column maximum across the picture, starting from
    // the int extremes so that any column replaces them.
    auto shownExtremes = [&] {
      std::pair<int, int> e{INT_MAX, INT_MIN};
      for (const WaveformColumn& c : waveform->columns())
        e = {std::min<int>(e.first, c.min), std::max<int>(e.second, c.max)};
      return e;
    };
    auto playedExtremes = [&] {
      const std::vector<int16_t> samples = playedSamples();
      return std::pair<int, int>{*std::min_element(samples.begin(), samples.end()),
                                 *std::max_element(samples.begin(), samples.end())};
    };

    // The picture follows the sound from the event loop.
    h.frame->ExecuteCommand(ids::kCmdPreview);
    // The picture updates from the event loop, so events are processed before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(waveform->sampleCount(), int64_t(playedSamples().size()));
    // The sample count, the column count, the extremes and the length text all describe the played
    // file.
    QCOMPARE(waveform->columns().size(), size_t{628});
    QCOMPARE(shownExtremes(), playedExtremes());
    QCOMPARE(waveform->lengthText(), QString("Long: 0.750 sec"));
    QCOMPARE(waveform->lineColumn(), std::optional<int32_t>(0));

    // A click on the picture replays the same file without a render; the line starts over.
    QTRY_VERIFY(waveform->lineColumn() != std::optional<int32_t>(0));
    // The play line has left column 0; the click restarts it there and replays the same bytes
    // without a render.
    const QByteArray previewed = h.sound.lastPlay().bytes;
    QTest::mouseClick(waveform, Qt::LeftButton, {}, waveform->plotRect().center());
    QCoreApplication::processEvents();
    QCOMPARE(waveform->lineColumn(), std::optional<int32_t>(0));
    QTRY_COMPARE(h.sound.playCount(), size_t{2});
    QCOMPARE(h.sound.lastPlay().bytes, previewed);
    QCOMPARE(renders, 1);

    // Every new sound is shown: a randomized one, and one previewed by a right click.
    h.frame->ExecuteCommand(ids::kCmdRandomAll);
    QTRY_COMPARE(h.sound.playCount(), size_t{3});
    QCoreApplication::processEvents();
    QCOMPARE(waveform->sampleCount(), int64_t(playedSamples().size()));
    QCOMPARE(shownExtremes(), playedExtremes());
    h.frame->ExecuteCommand(ids::kCmdFileNew);
    QSlider* length = h.control<QSlider>(ids::kLengthSlider);
    // Length 20 is 20 × 441 = 8820 samples. A right click on the picture renders and plays that
    // sound, and the picture shows it.
    length->setValue(20);
    QTest::mouseClick(waveform, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(h.sound.playCount(), size_t{4});
    QCoreApplication::processEvents();
    QCOMPARE(waveform->sampleCount(), int64_t{20 * 441});
    QCOMPARE(shownExtremes(), playedExtremes());
  }

  void variationsGoToTheChosenFolderAndLeaveThePatchAlone() {
    Harness h;
    h.ShowActive();
    // The patch is saved as tune.pl2, which gives the variations their "tune-vNN" names.
    h.dialogs.savePaths.push_back(h.path("tune.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSave);
    h.frame->ExecuteCommand(ids::kCmdVary);               // a step the history keeps
    QTRY_VERIFY(h.frame->waveform()->sampleCount() > 0);  // the varied sound, shown
    const Snapshot patch = TakeSnapshot(h.session());
    const QString title = h.frame->windowTitle();
    const size_t undoSteps = h.session().history().undoCount();
    const size_t plays = h.sound.playCount();
    const QByteArray played = h.sound.lastPlay().bytes;
    const int64_t shown = h.frame->waveform()->sampleCount();
    // Lists the temp folder, hidden files included, to show the export leaves no preview files
    // behind.
    auto previewFiles = [&] {
      return QDir(h.path("temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList previewFolder = previewFiles();
    // The first variation is the next draw of the run's generator.
    h.session().runState().random.Seed(21);
    // Seeding both the run's generator and a fresh one with 21 makes the first variation
    // predictable.
    Patch first = h.session().document().patch();
    RandomGenerator draws;
    draws.Seed(21);
    VaryPatch(first, draws);

    QDir().mkpath(h.path("out"));
    // Counts 3 and 7 are queued. Triggering the item again while the progress window is up must
    // take nothing, so 7 is left.
    h.dialogs.variationCounts = {3, 7};
    h.dialogs.variationFolders.push_back(h.path("out"));
    // The item again while the progress window is up starts nothing.
    h.dialogs.whileInProgress = [&] { h.frame->ExecuteCommand(ids::kCmdWriteVariations); };
    h.frame->action(ids::kCmdWriteVariations)->trigger();
    h.dialogs.whileInProgress = nullptr;
    QCOMPARE(h.dialogs.variationCounts, std::deque<int>{7});
    h.dialogs.variationCounts.clear();
    QCOMPARE(h.dialogs.variationFolderShown, h.dir.path());  // the patch's own folder first
    // Three numbered pairs, each a patch and its sound, in the chosen folder.
    QCOMPARE(QDir(h.path("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"tune-v01.pl2", "tune-v01.wav", "tune-v02.pl2", "tune-v02.wav",
                          "tune-v03.pl2", "tune-v03.wav"}));
    QVERIFY(h.messages.texts.empty());
    QCOMPARE(h.dialogs.progressMaximum, 3);
    QCOMPARE(h.dialogs.progressValues.back(), 3);
    QVERIFY(!h.dialogs.progressOpen);
    QCOMPARE(h.frame->statusText(), "バリエーションを 3 個 " + h.path("out") + " に書き出しました");
    auto bytes = [&](const QString& name) {
      QFile f(h.path("out/" + name));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first patch file holds exactly the patch the seeded generator made.
    const std::vector<uint8_t> expected = EncodePatch(ToStoredPatch(first));
    QCOMPARE(bytes("tune-v01.pl2"), QByteArray(reinterpret_cast<const char*>(expected.data()),
                                               qsizetype(expected.size())));
    // Four different byte arrays: each variation sounds different from the others and from the
    // sound played before.
    const std::set<QByteArray> sounds = {played, bytes("tune-v01.wav"), bytes("tune-v02.wav"),
                                         bytes("tune-v03.wav")};
    QCOMPARE(sounds.size(), size_t{4});
    for (const char* name : {"tune-v01.wav", "tune-v02.wav", "tune-v03.wav"})
      QVERIFY2(bytes(name).startsWith("RIFF"), name);

    // The patch, its history, the title and the sound heard and shown are as they were.
    QVERIFY(TakeSnapshot(h.session()) == patch);
    QCOMPARE(h.frame->windowTitle(), title);
    QCOMPARE(h.session().history().undoCount(), undoSteps);
    QVERIFY(!h.frame->action(ids::kCmdEditRedo)->isEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(h.sound.playCount(), plays);
    QCOMPARE(h.frame->waveform()->sampleCount(), shown);
    QCOMPARE(previewFiles(), previewFolder);

    // Cancelled in the progress window: nothing is written.
    QDir().mkpath(h.path("cancelled"));
    // Cancelled after the first step of five: the folder stays empty and no message is shown.
    h.dialogs.cancelAfter = 1;
    h.dialogs.variationCounts.push_back(5);
    h.dialogs.variationFolders.push_back(h.path("cancelled"));
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);
    QCOMPARE(h.dialogs.progressMaximum, 5);
    QVERIFY(!h.dialogs.progressOpen);
    QCOMPARE(QDir(h.path("cancelled")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(h.messages.texts.empty());

    // A question cancelled: nothing is made.
    h.dialogs.progressMaximum = -1;
    // -1 marks that no progress window opened. The first call takes the count 2 and finds no
    // folder queued; the second finds no count.
    h.dialogs.variationCounts.push_back(2);
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);  // no folder chosen
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);  // no count given
    QCOMPARE(h.dialogs.progressMaximum, -1);
    QVERIFY(TakeSnapshot(h.session()) == patch);
    QCOMPARE(h.session().history().undoCount(), undoSteps);
  }

  void aVariationsExportShortOfMemorySaysSoAndWritesNothing() {
    Harness h;
    QDir().mkpath(h.path("short"));
    const Snapshot patch = TakeSnapshot(h.session());
    h.dialogs.variationCounts.push_back(3);
    h.dialogs.variationFolders.push_back(h.path("short"));
    {
      // Each variation's sound (33075 samples) is more than that.
      FailLargeAllocations shortOfMemory(60000);
      // The limit holds only inside the braces, so the later export has memory; the command still
      // reports itself handled though it fails.
      QVERIFY(h.frame->ExecuteCommand(ids::kCmdWriteVariations));
    }
    // One message, no progress window left open, no files written and the patch unchanged.
    QCOMPARE(h.messages.texts, std::vector<std::string>{"メモリが足りません。"});
    QVERIFY(!h.dialogs.progressOpen);
    QCOMPARE(QDir(h.path("short")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(TakeSnapshot(h.session()) == patch);
    // The program goes on: with memory, the export is made.
    h.dialogs.variationCounts.push_back(1);
    h.dialogs.variationFolders.push_back(h.path("short"));
    h.frame->ExecuteCommand(ids::kCmdWriteVariations);
    // One variation gives two files, its patch and its sound.
    QCOMPARE(QDir(h.path("short")).entryList(QDir::Files).size(), 2);
  }

  void theTitleMarksChangesUntilTheyAreSavedOrUndone() {
    Harness h;
    h.ShowActive();
    const QString untitled = "Plimtone by Vantrel - 無題";
    QCOMPARE(h.frame->windowTitle(), untitled);
    QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
    volume->setFocus();
    QTest::keyClick(volume, Qt::Key_Down);
    // A change puts "*" in front of the title. Undoing back to the state as made removes it, and
    // redo adds it again.
    QCOMPARE(h.frame->windowTitle(), "*" + untitled);
    h.frame->action(ids::kCmdEditUndo)->trigger();
    QCOMPARE(h.frame->windowTitle(), untitled);  // back as it was made
    h.frame->action(ids::kCmdEditRedo)->trigger();
    QCOMPARE(h.frame->windowTitle(), "*" + untitled);
    h.dialogs.savePaths.push_back(h.path("marked.pl2"));
    h.frame->ExecuteCommand(ids::kCmdFileSave);
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - marked.pl2"));
    // After saving, an undo makes the patch differ from the file, so the mark returns.
    h.frame->action(ids::kCmdEditUndo)->trigger();  // now differs from the file
    QCOMPARE(h.frame->windowTitle(), QString("*Plimtone by Vantrel - marked.pl2"));
    // New and Open ask nothing (they are undoable) and start unchanged.
    h.frame->ExecuteCommand(ids::kCmdFileNew);
    // New and Open drop the mark and never ask to save.
    QCOMPARE(h.frame->windowTitle(), untitled);
    QTest::keyClick(volume, Qt::Key_Down);
    QVERIFY(h.frame->OpenDocumentFile(h.path("marked.pl2")));
    QCOMPARE(h.frame->windowTitle(), QString("Plimtone by Vantrel - marked.pl2"));
    QCOMPARE(h.dialogs.saveChangesAsked, 0);
  }

  void closingAChangedPatchAsksWhetherToSaveIt() {
    struct Case {
      const char* name;
      bool titled;  // the patch has a file
      SaveChangesAnswer answer;
      const char* savePath;  // Save As's answer ("": cancelled; a missing folder fails)
      bool closes;
      bool saved;  // the file holds the change
    };
    // Cancel keeps the window and No closes without saving. Yes saves to the patch's file, or
    // through Save As when untitled, and a cancelled or failing Save As keeps the window open.
    const Case cases[] = {
        {"cancel", true, SaveChangesAnswer::Cancel, "", false, false},
        {"no", true, SaveChangesAnswer::No, "", true, false},
        {"yes", true, SaveChangesAnswer::Yes, "", true, true},
        {"yes, untitled", false, SaveChangesAnswer::Yes, "named.pl2", true, true},
        {"yes, Save As cancelled", false, SaveChangesAnswer::Yes, "", false, false},
        {"yes, save fails", false, SaveChangesAnswer::Yes, "missing/x.pl2", false, false},
    };
    for (const Case& c : cases) {
      Harness h;
      h.ShowActive();
      if (c.titled) {
        WriteFile(h.path("named.pl2"), TestPatch());
        QVERIFY(h.frame->OpenDocumentFile(h.path("named.pl2")));
      }
      // Closing an unchanged patch asks nothing.
      QVERIFY2(h.frame->close(), c.name);
      QVERIFY2(h.dialogs.saveChangesAsked == 0, c.name);
      // Shown again to make the change that the close must ask about.
      h.ShowActive();
      QSlider* volume = h.control<QSlider>(ids::kGen1Volume);
      volume->setFocus();
      QTest::keyClick(volume, Qt::Key_Down);
      const int changed = h.form().slider(ids::kGen1Volume).position;
      h.dialogs.saveChanges = c.answer;
      // Save As is answered only where the case names a path.
      if (c.savePath[0] != '\0')
        h.dialogs.savePaths.push_back(h.path(c.savePath));
      h.frame->action(ids::kCmdAppExit)->trigger();  // Exit closes as the window's button does
      QVERIFY2(h.dialogs.saveChangesAsked == 1, c.name);
      QVERIFY2(h.frame->isVisible() == !c.closes, c.name);
      // A fresh Harness opening the file shows whether the change was saved; a file that was never
      // written holds no change.
      if (QFile::exists(h.path("named.pl2"))) {
        Harness reopened;
        QVERIFY(reopened.frame->OpenDocumentFile(h.path("named.pl2")));
        const bool holdsChange = reopened.form().slider(ids::kGen1Volume).position == changed;
        QVERIFY2(holdsChange == c.saved, c.name);
      } else {
        QVERIFY2(!c.saved, c.name);
      }
    }
  }

  void closingWhilePlayingStopsTheSound() {
    Harness h;
    // A preview leaves the recording output playing; closing stops it exactly once.
    h.frame->ExecuteCommand(ids::kCmdPreview);
    QVERIFY(!h.session().ExitEnabled());
    const int stops = h.sound.stopCount();
    QVERIFY(h.frame->close());
    QCOMPARE(h.sound.stopCount(), stops + 1);
  }
};

// Runs the MainWindow slots in a QApplication; the moc include supplies the meta-object for the
// class defined in this file.
QTEST_MAIN(MainWindow)
#include "test_main_window.moc"
