// The module of the test bundle: one exported anchor whose address lies in
// this module, so that the tests can ask which bundle holds it.
extern "C" __attribute__((visibility("default"))) const void* TestBundleAnchor()
{
    static const int anchor = 0;
    return &anchor;
}
