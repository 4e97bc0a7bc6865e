#pragma once

#include <cstdint>
#include <string>

#include "BatchLog.h"
#include "BatchSettings.h"
#include "KVBatchStackSource.h"

class BatchProgress;
struct ProStateData;

// One batch run on the host's main thread: the run's effect stack applied
// to every file of a source folder (or every open document), each result
// renamed, resized, converted, watermarked and saved, with an additional
// JPEG when asked, and closed. The documents are worked through the host
// action functions; the filter applies the stack when it is handed this
// run's address. Every file gets a result in the run's log; the log is
// written and the summary shown at the end of every run. Used once:
// constructed, Apply, destroyed.
class BatchProcess final : public BatchRunTotals, public KVBatchStackSource {
public:
    // Result codes of one file.
    enum FileResult : int32_t {
        kOk = 0,
        kOpenFailed = 1,
        kUnsupportedMode = 2,
        kEffectsFailed = 3,
        kResizeFailed = 4,
        kJpegResizeFailed = 5,
        kConvertFailed = 6,
        kJpegConvertFailed = 7,
        kWatermarkFailed = 8,
        kSaveFailed = 9,
        kJpegSaveFailed = 10,
        kCancelled = 11,
        kError = 12,
    };
    static constexpr int32_t kHostCancelled = -128;
    static constexpr const char* kWatermarkLayerName = "Kalvane 3 Watermark";

    BatchProcess(const BatchSettings& settings, BatchProgress& progress, ProStateData* state);
    ~BatchProcess();
    BatchProcess(const BatchProcess&) = delete;
    BatchProcess& operator=(const BatchProcess&) = delete;

    // 0 or the code of the stage that failed; the log's status tells which.
    int32_t Apply();

    const BatchLog& Log() const { return m_log; }

    // BatchRunTotals.
    int32_t FileCount() const override { return m_total; }
    int32_t StartedCount() const override { return m_count; }
    int32_t SuccessCount() const override { return m_success; }
    const BatchSettings* Settings() const override { return &m_settings; }
    bool UsesHandedInSettings() const override { return m_state != nullptr; }

    // KVBatchStackSource: what the filter reads of the run.
    int32_t StackType() const override { return m_settings.stackType; }
    std::string StackPresetName() const override { return m_settings.stackPresetName; }
    ProStateData* HandedInState() const override { return m_state; }
    void ClearOwnsStack() override { m_ownsStack = false; }

    // The size a resize makes of a document of width x height. Both
    // resizes of a file start from its original size, so that the
    // additional JPEG's never compounds the file's.
    static void ResizedSize(const BatchSettings::ResizeOptions& options, int32_t width, int32_t height,
                            int32_t& newWidth, int32_t& newHeight);
    // How far the pasted (centred) watermark moves for a position.
    static void WatermarkOffset(int32_t position, int32_t width, int32_t height, int32_t markWidth,
                                int32_t markHeight, int32_t& dx, int32_t& dy);

private:
    struct Output {
        unsigned format = 0;
        unsigned option = 0;
        std::string extension;
    };

    int32_t CreateEffectStack();
    // The stack preset's file is there (inside the presets folder); else
    // the log's reason names the preset and a failure is answered.
    int32_t CheckStackPreset();
    // The naming elements make a file name of the first file; else the
    // log's reason names the output name.
    bool OutputNameIsValid(const std::string& firstFile);
    int32_t OpenWatermarkFile();
    int32_t ApplyStackOnDocuments();
    int32_t ApplyStackOnFolder();
    int32_t ApplyStackOnOpenFiles();
    int32_t ProcessFolderFile(const std::string& path, int64_t index);
    int32_t SaveToFolder(const std::string& path, int64_t index, std::string& name);
    int32_t SaveAdditionalJpeg(const std::string& path, const std::string& name);
    int32_t ApplyStackOnCurrentDocument(bool withWatermark);
    static int32_t ApplyStackOnly(void* batchProcess);
    static int32_t ApplyStackAndWatermark(void* batchProcess);
    int32_t ApplyResizeOptions(const BatchSettings::ResizeOptions& options, bool forJpeg);
    int32_t ApplyWatermark();
    // Settles a naming conflict at folder/name+extension: the answer's
    // name, or r set (-128 for Abort, else a failure) and false.
    bool SettleConflict(const std::string& folder, std::string& name, const std::string& extension, int32_t& r);
    // Creates the folders of the source file's place below the source
    // root under folder; false when a component cannot be made.
    bool MatchSubfolders(const std::string& sourceFile, std::string& folder) const;
    // Appends ".n" to name for the first free numbered name; false when
    // none is free (nothing is ever overwritten without an answer).
    static bool CreateUniqueFileName(const std::string& folder, std::string& name, const std::string& extension);
    // A save through the host, judged by its own answer and by the file
    // it left: a new file in place of what was there. A failure gives the
    // file in hand failedStatus and the reason.
    int32_t SaveAndCheck(const std::string& path, unsigned format, unsigned option, unsigned flags,
                         int32_t failedStatus);
    Output OutputFor(const std::string& path) const;

    BatchSettings m_settings;
    BatchProgress& m_progress;
    int32_t m_total = 0;
    int32_t m_count = 0;
    int32_t m_success = 0;
    bool m_cancel = false;
    bool m_overwriteAll = false;
    bool m_renameAll = false;
    int32_t m_startDocID = -1;
    int32_t m_watermarkDocID = -1;
    int32_t m_watermarkWidth = 0;
    int32_t m_watermarkHeight = 0;
    bool m_watermarkOpened = false;
    BatchLog m_log;
    ProStateData* m_state = nullptr;
    ProStateData* m_stack = nullptr;
    bool m_ownsStack = false;
    BatchResult* m_result = nullptr;  // the file in hand's, in the log
    // The file's size when it was opened, for both resizes.
    int32_t m_originalWidth = 0;
    int32_t m_originalHeight = 0;
};
