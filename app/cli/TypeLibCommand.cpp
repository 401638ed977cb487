#include "app/cli/TypeLibCommand.h"

#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/oleaut/TypeLibDump.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace lumora::cli {
namespace {

struct TypeLibOptions {
    std::string file;
    bool dump = false;
};

int DumpLibrary(const std::string& file, Streams& s) {
    const std::u16string path = FromFileSystemPath(file).Str();
    // A pipe or a device named as it stands is refused with its kind; "file.dll\2" names a resource.
    std::error_code error;
    if (std::filesystem::exists(file, error))
        if (const Expected<void> regular = CheckRegularFile(file); !regular) {
            s.err << "lumora typelib: " << regular.GetError().message << "\n";
            return kExitJobFailed;
        }
    ITypeLib* lib = nullptr;
    const HRESULT hr = LoadTypeLib(path.c_str(), &lib);
    if (FAILED(hr)) {
        s.err << "lumora typelib: cannot load " << file << ": "
              << ToUtf8(Format(u"0x%08X ", static_cast<std::uint32_t>(hr)))
              << ToUtf8(HResultMessage(hr).View()) << "\n";
        return kExitJobFailed;
    }
    // Released however the dump ends.
    const std::unique_ptr<ITypeLib, void (*)(ITypeLib*)> held(lib, [](ITypeLib* l) { l->Release(); });
    s.out << DumpTypeLib(lib);
    return kExitSuccess;
}

int RunTypeLib(const TypeLibOptions& o, Streams& s) {
    if (o.dump) return DumpLibrary(o.file, s);
    s.err << "lumora typelib: HTML documentation is not yet available in this build; use --dump\n";
    return kExitJobFailed;
}

}  // namespace

void AddTypeLibCommand(CLI::App& app, Job& run) {
    auto options = std::make_shared<TypeLibOptions>();
    CLI::App* sub = app.add_subcommand("typelib", "Document a COM type library as HTML pages");
    sub->add_option("file", options->file, "Type library: .tlb, or a .dll/.ocx/.exe with a TYPELIB resource (file.dll\\2 for the second)")
        ->required()
        ->check(NonEmpty());
    sub->add_flag("--dump", options->dump, "Print everything the library holds as IDL-like text");
    RunWhenParsed<TypeLibOptions>(*sub, run, options, RunTypeLib);
}

}  // namespace lumora::cli
