// The resources are compiled by qt_add_resources into an object library that
// Qt links into every consumer; this file only gives the library a body.
namespace qv {
int resourceLibraryAnchor() {
    return 0;
}
}  // namespace qv
