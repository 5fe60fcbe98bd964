// The number boxes beside the pitch and fine sliders, and the length display: what they
// show, how typing is read and refused, and how a committed number changes the patch.
#include <charconv>
#include <cmath>

#include "ui/model/form_model.h"

namespace plim {

namespace {

// An integer as the edit boxes accept it: optional blanks, an optional sign, decimal digits,
// optional blanks. Values too large for 64 bits saturate (they fail the range test anyway).
bool ParseInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t firstDigit = i;
  int64_t magnitude = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    if (magnitude < 1000000000000LL)
      magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  if (i == firstDigit)
    return false;
  while (i < n && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  if (i != n)
    return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

}  // namespace

void FormModel::ShowNumbers() {
  for (const NumberEdit& e : kNumberEdits)
    edits_[e.edit] = std::to_string(slider(e.slider).position - kPatchValues[e.row].storedOffset);
  edits_[ids::kLengthDisplay] = FormatLength(LengthSecondsFor(slider(ids::kLengthSlider).position));
  NotifyChanged();
}

void FormModel::ShowRangeOrFormatError(const NumberEdit& e, bool notInteger) {
  // The box shows the number in force (its slider's) before the message does: the form never
  // shows a number the sound does not use, and a second look at the box (another command, the
  // focus leaving it again) finds nothing left to refuse.
  edits_[e.edit] = std::to_string(slider(e.slider).position - kPatchIntegers[e.row].storedOffset);
  NotifyChanged();
  if (notInteger) {
    dialogs_.ShowWarning(kMsgNotInteger);
  } else {
    std::string text = ReplaceAll(kMsgIntegerRange, "%1", std::to_string(e.min));
    dialogs_.ShowWarning(ReplaceAll(text, "%2", std::to_string(e.max)));
  }
  RequestFocus(e.edit);
}

FormModel::TypedNumbers FormModel::CheckTypedNumbers() {
  TypedNumbers typed;
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    int64_t value = 0;
    if (!ParseInteger(edits_[e.edit], value)) {
      ShowRangeOrFormatError(e, true);
      typed.refused = k;
      return typed;
    }
    if (value < e.min || value > e.max) {
      ShowRangeOrFormatError(e, false);
      typed.refused = k;
      return typed;
    }
    typed.values[k] = static_cast<int32_t>(value);
  }
  return typed;
}

std::string FormModel::FormatLength(double seconds) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 15);
  if (result.ec != std::errc())
    return "0";
  std::string text(buffer, result.ptr);
  return text;
}

double FormModel::LengthSecondsFor(int32_t position) {
  const double maxSize = static_cast<double>(document_.MaxSizeSetting());
  return std::trunc(static_cast<double>(position) * maxSize / 10.0 / 44100.0) / 100.0;
}

void FormModel::CommitTypedNumber(ControlId editId) {
  for (size_t k = 0; k < kNumberEdits.size(); ++k) {
    const NumberEdit& e = kNumberEdits[k];
    if (e.edit != editId)
      continue;
    const Step step(*this);
    const TypedNumbers typed = CheckTypedNumbers();
    // The number counts when it was read, even if a box after it was refused.
    if (typed.refused > k)
      IntegerOf(patch(), e.row) = typed.values[k];
    ShowPatch();
    return;
  }
}

void FormModel::CommitTypedNumbers() {
  // Boxes that still show the patch's numbers hold nothing to take: the patch and the form stay
  // as they are, without showing the whole patch again before every preview.
  bool typed = false;
  for (const NumberEdit& e : kNumberEdits)
    typed = typed || edits_[e.edit] != std::to_string(IntegerOf(patch(), e.row));
  if (!typed)
    return;
  const Step step(*this);
  const TypedNumbers numbers = CheckTypedNumbers();
  for (size_t k = 0; k < numbers.refused && k < kNumberEdits.size(); ++k)
    IntegerOf(patch(), kNumberEdits[k].row) = numbers.values[k];
  ShowPatch();
}

void FormModel::SetEditText(ControlId id, const std::string& text) {
  edits_.at(id) = text;
}

bool FormModel::IsTypableNumber(const std::string& text) {
  const size_t digitsFrom = !text.empty() && text[0] == '-' ? 1 : 0;
  for (size_t i = digitsFrom; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
  }
  return true;
}

}  // namespace plim
