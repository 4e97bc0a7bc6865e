// The bridge support's document actions over the filter's host action
// functions.
#include "HostActions.h"
#include "KvaneConduitUtils.h"

namespace {

class ConduitDocumentActions final : public KVConduitDocumentActions {
public:
    // Empties the slot only while it still holds this object, so another implementation installed
    // meanwhile stays in place.
    ~ConduitDocumentActions() override
    {
        if (KVConduitDocumentActions::Installed() == this)
            KVConduitDocumentActions::Install(nullptr);
    }
    // The leading :: picks the free function; without it the name would find this member again and
    // recurse without end.
    int GetDocumentPath(std::string& path) override { return ::GetDocumentPath(path); }
    int FlattenImage() override { return ::FlattenImage(); }
    int SaveDocument(const std::string& path, OSType format, int option, int flags) override
    {
        return ::SaveDocument(path.c_str(), format, static_cast<unsigned>(option), static_cast<unsigned>(flags));
    }
    int SaveDocument() override { return ::SaveDocument(); }
    int CloseDocument() override { return ::CloseDocument(); }
};

}  // namespace

void InstallConduitDocumentActions()
{
    // Static because the slot keeps only a pointer to it. An implementation installed earlier is
    // left alone.
    static ConduitDocumentActions sActions;
    if (KVConduitDocumentActions::Installed() == nullptr)
        KVConduitDocumentActions::Install(&sActions);
}
