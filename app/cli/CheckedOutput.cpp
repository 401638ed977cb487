/*
 * Buffers text for a file descriptor and keeps the errno of the first failed write. Characters
 * collect in the buffer until Drain passes them to WriteOut; once an error is set, WriteOut
 * refuses everything, so the owning stream goes bad. FinishOutput has to run after the last
 * output, as it flushes and turns that state into a message and an exit code.
 */
#include "app/cli/CheckedOutput.h"

#include "app/cli/Cli.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace lumora::cli {

DescriptorOutput::DescriptorOutput(int fd) : m_fd(fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
        m_error = EBADF;
        const int placeholder = ::open("/dev/null", O_RDONLY);
        // open returns the lowest free number, which may be `fd` itself; closing it then would
        // undo the takeover.
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DescriptorOutput::~DescriptorOutput() { Drain(); }

bool DescriptorOutput::WriteOut(const char* text, std::size_t count) {
    if (m_error) return false;
    while (count > 0) {
        const ssize_t n = ::write(m_fd, text, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that accepts nothing sets no errno, and retrying it could loop forever.
            m_error = n < 0 ? errno : EIO;
            return false;
        }
        text += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool DescriptorOutput::Drain() {
    const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The buffer is emptied even after a failure.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return written;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    if (count <= epptr() - pptr()) {
        traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    // Buffered text goes first to keep the order; the long text then bypasses the buffer.
    if (!Drain() || !WriteOut(text, static_cast<std::size_t>(count))) return 0;
    return count;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }

int FinishOutput(Streams& streams, int exitCode) {
    streams.out.flush();
    if (streams.out) return exitCode;
    const auto* checked = dynamic_cast<const DescriptorOutput*>(streams.out.rdbuf());
    const int error = checked && checked->Error() ? checked->Error() : EIO;
    streams.err << "lumora: cannot write the output: " << std::strerror(error) << "\n";
    return exitCode == kExitSuccess ? kExitJobFailed : exitCode;
}

}  // namespace lumora::cli
