// "書き出しの設定...": the format, sample rate, depth, peak and trimming of WaveOut's file and of
// the variations' sounds (document/export_options.h). A choice a format cannot take is not
// offered: Opus shows 48 000 Hz only, the lossy formats no depth, FLAC 16 and 24 bits.
#pragma once

#include <QDialog>

#include "document/export_options.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace plim {

inline constexpr const char* kExportSettingsItemText = "書き出しの設定...";
inline constexpr const char* kExportSettingsTitle = "書き出しの設定";
inline constexpr const char* kExportFormatLabel = "形式:";
inline constexpr const char* kExportRateLabel = "サンプリング周波数:";
inline constexpr const char* kExportDepthLabel = "ビット数:";
inline constexpr const char* kExportPeakCheck = "ピークを揃える:";
inline constexpr const char* kExportTrimCheck = "末尾の無音 (-60 dB 未満) を削る";
inline constexpr const char* kExportDepthU8 = "8 bit (unsigned)";
inline constexpr const char* kExportDepthF32 = "32 bit float";
// The save dialog's file types after "Waveﾌｧｲﾙ (*.wav)", in the order of kExportFormats.
inline constexpr const char* kFlacFilterLabel = "FLAC (*.flac)";
inline constexpr const char* kOggFilterLabel = "Ogg Vorbis (*.ogg)";
inline constexpr const char* kOpusFilterLabel = "Opus (*.opus)";

class ExportSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ExportSettingsDialog(const ExportChoice& choice, QWidget* parent = nullptr);
  // What the controls show: always a valid choice.
  ExportChoice choice() const;

  QComboBox* formatBox() const { return format_; }
  QComboBox* rateBox() const { return rate_; }
  QComboBox* depthBox() const { return depth_; }
  QCheckBox* peakCheck() const { return peakOn_; }
  QDoubleSpinBox* peakBox() const { return peak_; }
  QCheckBox* trimCheck() const { return trim_; }

 private:
  // Enables what the format can take, moving a choice it cannot to the nearest one it can.
  void FollowFormat();

  QComboBox* format_;
  QComboBox* rate_;
  QComboBox* depth_;
  QCheckBox* peakOn_;
  QDoubleSpinBox* peak_;
  QCheckBox* trim_;
  int chosenRate_ = kOwnRate;  // kept while Opus shows 48 000 Hz
};

}  // namespace plim
