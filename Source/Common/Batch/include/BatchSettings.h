#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "ZarvelPlist.h"

// Everything one batch run needs: the effect stack, source, destination,
// output naming, file type, resize and profile options for the file and
// the additional JPEG, and the watermark. Kept in "kvbp" files (an XML
// property list). The first two fields are read by the filter through the
// running batch, so they stay first.
class BatchSettings {
public:
    // One element of the output name. Its owner gives the sample and date
    // texts of the display-only types.
    class BatchNaming {
    public:
        enum Type : int32_t { kBaseName = 0, kFullName = 1, kText = 2, kSerial = 3, kDate = 4 };

        BatchNaming(BatchSettings* owner, int32_t type);

        // Only a changed type resets the text to the type's default.
        void SetType(int32_t type);
        int32_t Type() const { return m_type; }
        const std::string& Text() const { return m_text; }
        void SetText(std::string text) { m_text = std::move(text); }
        // 3 when the text is empty, else 0.
        int Validate() const;
        // Only text and serial elements take the user's text.
        bool EnableEdit() const { return m_type == kText || m_type == kSerial; }
        const BatchSettings* Owner() const { return m_owner; }

    private:
        friend class BatchSettings;
        BatchSettings* m_owner;
        int32_t m_type = -1;
        std::string m_text;
    };

    // Size and colour profile of the saved file or of the additional JPEG.
    // Width and height are always pixels; the units govern display only.
    struct ResizeOptions {
        enum SizeUnit : int32_t { kPercent = 0, kPixels = 1, kInches = 2, kCentimetres = 3 };

        bool resizeToFit = false;
        int32_t width = 0;
        int32_t height = 0;
        int32_t percent = 100;
        int32_t sizeUnit = kPercent;
        double resolution = 72.0;  // pixels per inch
        int32_t resolutionUnit = 0;  // 0 per inch, 1 per centimetre
        bool convertProfile = false;
        bool embedProfile = true;
        std::string profileName;

        static constexpr int32_t kMaxPixels = 30000;
        static constexpr int32_t kMaxPercent = 1600;
        static constexpr double kMinResolution = 1.0;
        static constexpr double kMaxResolution = 9999.0;

        // 4, 5 or 6 (7, 8, 9 for the JPEG) for the first failing check.
        int Validate(bool forJpeg) const;
        double GetWidth() const { return GetSize(width); }
        double GetHeight() const { return GetSize(height); }
        // A pixel count in the size unit.
        double GetSize(int32_t pixels) const;
        // Each setter answers true when it had to limit the value, which it
        // then writes back in the current unit.
        bool SetWidth(double& value) { return SetSize(value, width); }
        bool SetHeight(double& value) { return SetSize(value, height); }
        bool SetSize(double& value, int32_t& pixels);
        double GetResolution() const;
        bool SetResolution(double& value);
    };

    enum SourceType : int32_t { kSourceFolder = 0, kSourceOpenDocuments = 1 };
    enum DestinationType : int32_t { kDestinationFolder = 0, kDestinationSaveAndClose = 1 };
    enum FileType : int32_t { kFileAsSource = 0, kFilePSD = 1, kFileTIFF = 2, kFileJPEG = 3 };

    // The dialog's sample name gives the base-name and full-name texts;
    // null leaves both empty. The date text is today's.
    explicit BatchSettings(const char* sampleFileName = nullptr);
    // Copies re-point their naming elements at themselves.
    BatchSettings(const BatchSettings& other);
    BatchSettings& operator=(const BatchSettings& other);

    // 0, or 1 to 10 for the first failing check.
    int Validate() const;

    // The "kvbp" property list. Save hands back XML bytes.
    [[nodiscard]] bool Save(std::string& bytes) const;
    [[nodiscard]] bool SaveTo(const std::string& path) const;
    [[nodiscard]] bool SaveLastUsed() const;
    // A failed load changes nothing.
    [[nodiscard]] bool Load(const char* bytes, size_t length);
    [[nodiscard]] bool LoadFrom(const std::string& path);
    [[nodiscard]] bool LoadLastUsed();

    size_t CountBatchNamings() const { return m_naming.size(); }
    BatchNaming* GetBatchNamingAt(size_t index);
    const BatchNaming* GetBatchNamingAt(size_t index) const;
    // A new text element before index, or at the end.
    BatchNaming* InsertBatchNamingAt(size_t index);
    void DeleteBatchNamingAt(size_t index);
    // The output name of the file name for the file of this index.
    void ApplyBatchNamings(std::string& name, int64_t index) const;
    void GetSampleFileName(std::string& name) const;

    // The source and destination folders in one form, as the engine, the
    // log and the dialog use them: no "//" and no trailing "/" (the root
    // stays "/"). Done when settings are read and when a run starts.
    void NormaliseFolders();
    static std::string NormalisedFolder(const std::string& folder);
    // The part of path below the (normalised) folder, without the "/"
    // between them; the whole path when it does not lie below the folder.
    static std::string PathBelow(const std::string& folder, const std::string& path);

    int32_t stackType = 0;  // 0 none, 1 the stack preset below
    std::string stackPresetName;
    int32_t sourceType = kSourceFolder;
    std::string sourceFolder;
    bool sourceIncludeSubfolders = false;
    int32_t destinationType = kDestinationFolder;
    std::string destinationFolder;
    bool destinationMatchSubfolders = false;
    int32_t fileType = kFileAsSource;
    int32_t fileJpegQuality = 10;
    int32_t fileTiffLZW = 0;
    bool fileFlattenLayers = false;
    ResizeOptions fileOptions;
    bool jpegSaveAdditional = false;
    int32_t jpegJpegQuality = 10;
    ResizeOptions jpegOptions;
    bool watermarkEnabled = false;
    bool watermarkJpegOnly = false;
    int32_t watermarkPosition = 2;
    std::string watermarkFile;
    std::string dateText;        // "%02d%02d%02d": year, month, day
    std::string sampleBaseName;  // the sample name up to its last "."
    std::string sampleFullName;

    // How the dialog and the log name a run's stack when it is not a preset.
    static constexpr const char* kNoStackText = "None";
    static constexpr const char* kHandedInStackText = "Current Settings";

    static constexpr const char* kLastUsedFileName = "BatchLastUsed.kvbp";
    static constexpr const char* kFileExtension = "kvbp";

private:
    void RepointNamings();
    bool Fill(ZarvelPlistView root);
    bool LoadRoot(ZarvelPlistView root);
    ZarvelPlist ToPlist() const;

    std::list<BatchNaming> m_naming;
};
