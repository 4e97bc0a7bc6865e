#pragma once

#include <string>

#include "ZarvelPluginInterface.h"

// The host actions the bridge support uses on the active document. Each
// answers 0, the host's code or -1 and plays silently. A plug-in installs
// its implementation over its own host action functions; without one the
// document functions answer 1003.
class KVConduitDocumentActions {
public:
    virtual ~KVConduitDocumentActions() = default;
    // The active document's file; fails for a document never saved.
    virtual int GetDocumentPath(std::string& path) = 0;
    virtual int FlattenImage() = 0;
    // Saves a copy in a format ('JPEG', 'Pht3', 'TIFF') with its option
    // (JPEG quality) and flags.
    virtual int SaveDocument(const std::string& path, OSType format, int option, int flags) = 0;
    // The host's plain save of the document in place.
    virtual int SaveDocument() = 0;
    virtual int CloseDocument() = 0;

    static void Install(KVConduitDocumentActions* actions);
    static KVConduitDocumentActions* Installed();
};

// The plug-ins' side of the Lightroom bridge: whether it runs, which file
// it handed over, and saving the edited document back there.
class KvaneConduitUtils {
public:
    // Whether a program of the bridge's bundle runs (looked for below the
    // process folder).
    static bool IsAnyConduitRunning(const std::string& processFolder = "/proc");
    // The handed-over file: only an existing regular file of a hand-over
    // in progress ("SessionState" 1), as its real path. 0; the
    // preference's code (1009 missing); '!MEM' for a path of 5000 bytes or
    // more; 1006 when no hand-over is in progress; 1016 when the file is
    // no regular file. Failures are logged.
    [[nodiscard]] static int GetSmartObjectFilePathFromConduit(std::string& path);
    // Saves the active document in its file's format (JPEG and TIFF
    // flattened, PSD with layers, anything else the host's plain save) and
    // closes it. Extensions compare without case; "jpeg" and "tiff" count.
    // 0 or the failing code (logged); a failed save leaves it open.
    [[nodiscard]] static int SaveDocumentForConduit();

    static constexpr size_t kMaxPathBytes = 5000;
};
