#pragma once

// The automation plug-in's binding to the filter plug-in's export
// PassingGenuineImageData, found in the loaded filter bundle by its
// identifier. Without the filter, or without the export, the binding is
// empty (logged) and calls answer 0.
class KVFilterHelper {
public:
    KVFilterHelper();
    ~KVFilterHelper();
    KVFilterHelper(const KVFilterHelper&) = delete;
    KVFilterHelper& operator=(const KVFilterHelper&) = delete;

    bool IsBound() const { return m_function != nullptr; }
    // Calls the export with value; 0 when nothing is bound.
    int CallFunction(int value) const;

private:
    void* m_module = nullptr;
    void (*m_function)(int) = nullptr;
};
