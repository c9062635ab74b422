// Test helper: constructs one data set with the installed components and
// reports the outcome the way start-up would meet it.
#include "platform/data/TADODataSet.h"
#include "platform/data/data_error.h"

#include <cstdio>

int main() {
    try {
        brovix::data::TADODataSet dataSet;
        std::puts("constructed");
        return 0;
    } catch (const brovix::data::ComponentsMissingError& e) {
        std::puts(e.what());
        return 1;
    }
}
