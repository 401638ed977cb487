/*
 * Resolves the folders tests read from and write to, letting environment variables override the
 * paths compiled in as LUMORA_BUILT_FROM and LUMORA_BUILT_IN. Setting treats an empty variable as
 * unset, so the fallback covers both cases. SamplePackage and MissingSample both ask SamplesFolder
 * first, because an empty result there means switched off, not absent.
 */
#include "testsupport/TestPaths.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// An environment setting, or nothing when it is unset or empty.
std::optional<std::string> Setting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

fs::path SourceFolder() { return Setting("LUMORA_SOURCE_DIR").value_or(LUMORA_BUILT_FROM); }

fs::path TestData(const fs::path& relative) { return SourceFolder() / "testdata" / relative; }

fs::path BinaryFolder() { return Setting("LUMORA_BINARY_DIR").value_or(LUMORA_BUILT_IN); }

fs::path OutputFolder(const fs::path& relative) {
    const fs::path folder = BinaryFolder() / "test-output" / relative;
    // Leftovers of an earlier run go first, so two tests must not share a relative path.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::optional<fs::path> SamplesFolder() {
    const std::optional<std::string> setting = Setting("LUMORA_SAMPLES");
    if (setting == "off") return std::nullopt;
    if (setting) return fs::path(*setting);
    return fs::path(Setting("HOME").value_or("/")) / ".cache" / "lumora-samples";
}

std::optional<fs::path> SamplePackage(std::string_view package) {
    const std::optional<fs::path> samples = SamplesFolder();
    if (!samples) return std::nullopt;
    const fs::path folder = *samples / package;
    std::error_code error;
    // The .done marker decides, not the folder, so a half-fetched package counts as absent; with
    // the error_code overload an unreadable folder does too.
    if (!fs::exists(folder / ".done", error)) return std::nullopt;
    return folder;
}

std::string MissingSample(std::string_view what) {
    const std::optional<fs::path> samples = SamplesFolder();
    if (!samples) return "real-world samples are off (LUMORA_SAMPLES=off)";
    return std::string(what) + ": not in " + samples->string() +
           "; run scripts/fetch-samples.sh (it needs Debian's package registry)";
}

}  // namespace lumora::test
