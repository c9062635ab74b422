// brovix-demo: writes the demo catalog's CSV feeds, large synthetic feeds for
// benchmarks, and one photo per demo product.

#include "demo/csv_export.h"
#include "demo/demo_catalog.h"
#include "demo/photo.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUsage = R"(Usage: brovix-demo csv FOLDER           the demo catalog's CSV files
       brovix-demo synth FOLDER ROWS    a synthetic catalog with ROWS rows per table
       brovix-demo photos FOLDER        one JPEG per demo product, named T<SKU>.jpg
)";

// Creates the folder with its parents and writes one T<SKU>.jpg per demo product, overwriting
// existing files.
void writePhotos(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& sku : brovix::demo::productSkus(brovix::demo::demoCatalog())) {
        const auto jpeg = brovix::demo::productPhoto(sku);
        std::ofstream out(folder / ("T" + sku + ".jpg"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        // Checking the stream after flush catches both a file that failed to open and a failed
        // write. The resulting exception becomes exit code 1 in main.
        if (!out.flush())
            throw std::runtime_error((folder / ("T" + sku + ".jpg")).string() + ": cannot be written");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Skips the program name, so args[0] is the command.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "csv") {
            brovix::demo::writeCsvFolder(args[1], brovix::demo::demoCatalog());
        } else if (args.size() == 3 && args[0] == "synth") {
            std::size_t rows = 0;
            const auto [ptr, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), rows);
            // Rejects overflow, trailing text ("1e3" parses 1 and then stops at 'e'), a leading
            // sign, and zero.
            if (ec != std::errc() || ptr != args[2].data() + args[2].size() || rows == 0) {
                std::cerr << "brovix-demo: ROWS must be a positive whole number\n";
                return 2;
            }
            brovix::demo::writeCsvFolder(args[1], brovix::demo::syntheticCatalog(rows));
        } else if (args.size() == 2 && args[0] == "photos") {
            writePhotos(args[1]);
        } else {
            // An unknown command or a wrong argument count exits with 2, the same code as a bad
            // ROWS value.
            std::cerr << kUsage;
            return 2;
        }
    } catch (const std::exception& e) {
        // Any failure inside a command, such as an I/O or JPEG error, is reported here and exits
        // with 1.
        std::cerr << "brovix-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
