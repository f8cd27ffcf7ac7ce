// Language files (Texts/eng.json, Texts/kor.json).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "localisation/localization_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser silences the log on the first input only.
    static const bool ready = (fuzz::Quiet(), true);
    (void)ready;
    std::vector<std::string> problems;
    // Problems are collected but not examined, so a rejected file still ends as a normal run.
    LocalizationData::FromJson(fuzz::Text(data, size), problems);
    return 0;
}
