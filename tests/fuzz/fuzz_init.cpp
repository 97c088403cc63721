// Every target's start: the application object that Qt's plugin lookups (image formats, text
// codecs by name) go through.

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}
