// Product descriptions in RTF, as the rich-text view reads and lays them
// out: any text gives a document; the reader never fails and never crashes.
#include "fuzz/fuzz_support.h"
#include "platform/rtf/rtf_reader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text documents measure their fonts: that needs the application, here
    // on the platform that draws nowhere. It stays to the end of the
    // process: destroyed at exit, it would outlive Qt's own statics.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* const app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = brovix::fuzz::asText(data, size);
    QTextDocument document;
    brovix::rtf::setRichOrPlainText(document, text);
    (void)document.toPlainText();
    (void)document.size();
    return 0;
}
