// A fault the static analyser must report when it checks this file through a
// unified source (scripts/test.sh). Not part of any build.
int plantedFault(int x) {
    int* p = nullptr;
    return x > 3 ? *p : 0;
}
