#include "text/ShellFileOperation.h"

#include "platform/core/Hooks.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "text/Trash.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace fs = std::filesystem;

namespace lumora::shell {
namespace {

// One source and where it goes.
struct Step {
    fs::path from;
    fs::path to;
};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "*.*" matches names without a dot too.
    return p == pattern.size() || pattern.substr(p) == ".*";
}

namespace {

bool IsFolder(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

class Planner {
public:
    Planner(UINT function, FILEOP_FLAGS flags) : m_function(function), m_flags(flags) {}

    // The paths a source names: itself, or the matches of its pattern.
    int Expand(const std::u16string& source, std::vector<fs::path>& out, bool& pattern) const {
        const std::string native = ToFileSystemPath(source);
        if (native.empty() || native.size() >= PATH_MAX) return EINVAL;
        const fs::path path = fs::absolute(fs::path(native));
        pattern = HasWildcard(path.filename().string());
        if (!pattern) {
            if (!Exists(path)) return ENOENT;
            out.push_back(path);
            return 0;
        }
        std::error_code error;
        const std::string wanted = path.filename().string();
        for (fs::directory_iterator it(path.parent_path(), error); !error && it != fs::directory_iterator();
             it.increment(error)) {
            if ((m_flags & FOF_FILESONLY) && IsFolder(it->path())) continue;
            if (MatchesPattern(wanted, it->path().filename().string())) out.push_back(it->path());
        }
        return error ? error.value() : 0;
    }

    int Plan(const std::vector<std::u16string>& from, const std::vector<std::u16string>& to,
             std::vector<Step>& steps) const {
        const bool needsTarget = m_function != FO_DELETE;
        const bool multiDest = (m_flags & FOF_MULTIDESTFILES) != 0;
        if (needsTarget && (to.empty() || (multiDest && to.size() < from.size()))) return EINVAL;
        bool intoFolder = from.size() > 1 && !multiDest;
        std::vector<std::pair<fs::path, std::size_t>> sources;
        for (std::size_t i = 0; i < from.size(); ++i) {
            std::vector<fs::path> paths;
            bool pattern = false;
            if (const int error = Expand(from[i], paths, pattern)) return error;
            intoFolder = intoFolder || (pattern && !multiDest);
            for (fs::path& path : paths) sources.emplace_back(std::move(path), i);
        }
        for (auto& [source, index] : sources) {
            Step step{source, {}};
            if (needsTarget) {
                const std::string target = ToFileSystemPath(to[multiDest ? index : 0]);
                if (target.empty() || target.size() >= PATH_MAX) return EINVAL;
                step.to = fs::absolute(fs::path(target)).lexically_normal();
                if (m_function != FO_RENAME && (intoFolder || IsFolder(step.to)))
                    step.to /= source.filename();
            }
            steps.push_back(std::move(step));
        }
        return 0;
    }

    // What would go wrong, before anything is touched.
    int Check(const std::vector<Step>& steps) const {
        if (m_function == FO_DELETE) return 0;
        const bool overwrite = (m_flags & FOF_NOCONFIRMATION) != 0;
        for (const Step& step : steps) {
            const fs::path from = step.from.lexically_normal();
            if (lumora::IsAtOrBelow(step.to, from)) return EINVAL;  // onto itself or into itself
            if (!IsFolder(step.from)) {
                if (IsFolder(step.to)) return EISDIR;
                if (Exists(step.to) && !overwrite) return EEXIST;
                continue;
            }
            if (Exists(step.to) && (!overwrite || !IsFolder(step.to))) return EEXIST;
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(step.from, error); !error && it != fs::end(it);
                 it.increment(error)) {
                const fs::path target = step.to / it->path().lexically_relative(step.from);
                if (Exists(target) && IsFolder(target) != IsFolder(it->path())) return EEXIST;
            }
            if (error) return error.value();
        }
        return 0;
    }

    int Run(const std::vector<Step>& steps) const {
        for (const Step& step : steps) {
            std::error_code error;
            switch (m_function) {
            case FO_COPY: CopyOne(step, error); break;
            case FO_MOVE:
            case FO_RENAME: MoveOne(step, error); break;
            case FO_DELETE: DeleteOne(step.from, error); break;
            default: return EINVAL;
            }
            if (error) return error.value() ? error.value() : EIO;
        }
        return 0;
    }

private:
    static void CopyOne(const Step& step, std::error_code& error) {
        if (const std::optional<lumora::OutputRoute> route = lumora::FindOutputRoute(step.to)) {
            CopyThrough(*route, step.from, error);
            return;
        }
        fs::create_directories(step.to.parent_path(), error);
        if (error) return;
        if (IsFolder(step.from)) {
            fs::copy(step.from, step.to,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                         fs::copy_options::copy_symlinks,
                     error);
        } else {
            fs::copy(step.from, step.to, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
                     error);
        }
    }

    // A copy into a job's output goes through its sink: files and folders
    // only, a link in a copied folder is refused.
    static void CopyThrough(const lumora::OutputRoute& route, const fs::path& from, std::error_code& error) {
        const auto failed = [&error](const lumora::Error& e) { error.assign(e.code ? e.code : EIO, std::generic_category()); };
        if (!IsFolder(from)) {
            if (const lumora::Expected<void> copied = route.sink->CopyFile(from, route.relative); !copied) failed(copied.GetError());
            return;
        }
        if (const lumora::Expected<void> made = route.sink->MakeFolder(route.relative); !made) return failed(made.GetError());
        for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::end(it); it.increment(error)) {
            const fs::path target = route.relative / it->path().lexically_relative(from);
            if (it->is_symlink(error)) return failed(lumora::Error{ELOOP, "cannot copy " + it->path().native() + ": a symbolic link"});
            const lumora::Expected<void> done =
                it->is_directory(error) ? route.sink->MakeFolder(target) : route.sink->CopyFile(it->path(), target);
            if (!done) return failed(done.GetError());
        }
    }

    static void MoveOne(const Step& step, std::error_code& error) {
        fs::create_directories(step.to.parent_path(), error);
        if (error) return;
        // A folder merged into an existing one, or a move across file
        // systems, is a copy followed by removing the source.
        if (!IsFolder(step.to)) {
            fs::rename(step.from, step.to, error);
            if (!error || error != std::errc::cross_device_link) return;
            error.clear();
        }
        CopyOne(step, error);
        if (!error) fs::remove_all(step.from, error);
    }

    void DeleteOne(const fs::path& path, std::error_code& error) const {
        if (m_flags & FOF_ALLOWUNDO) MoveToTrash(path, error);
        else fs::remove_all(path, error);
    }

    UINT m_function;
    FILEOP_FLAGS m_flags;
};

}  // namespace

int FileOperation(UINT function, const std::vector<std::u16string>& from, const std::vector<std::u16string>& to,
                  FILEOP_FLAGS flags) {
    int result = 0;
    try {
        const Planner planner(function, flags);
        std::vector<Step> steps;
        result = planner.Plan(from, to, steps);
        if (!result) result = planner.Check(steps);
        if (!result) result = planner.Run(steps);
    } catch (const fs::filesystem_error& error) {
        result = error.code().value() ? error.code().value() : EIO;
    } catch (const std::bad_alloc&) {
        result = ENOMEM;
    }
    if (result) SetLastError(static_cast<DWORD>(result));
    return result;
}

}  // namespace lumora::shell
