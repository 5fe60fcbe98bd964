// The messages of the layers below the desktop that are made from a template: the desktop
// recognises them by it to show them translated (ui/qt/message_translation.h). Whole texts
// need no entry: they are found by their source text. A new template goes here.
#pragma once

#include "document/document.h"
#include "samples/file_error.h"
#include "ui/model/export_names.h"
#include "ui/model/form_model.h"
#include "ui/model/session.h"

namespace plim {

inline constexpr const char* kCoreMessageTemplates[] = {
    kMsgFileNotFound,          kMsgFileBadPath,     kMsgFileAccessDenied,  kMsgFileDiskFull,
    kMsgFileEndOfFile,         kMsgFileNoReader,    kMsgFileGeneric,       kMsgIntegerRange,
    kVariationsOverwriteInput, kVariationsSameFile, kVariationsNoNewSound, kExportWrittenStatus,
    kMsgExportFailed,
};

}  // namespace plim
