#pragma once
// Standard output that remembers why a write failed, so that a command whose
// output is lost (a full disk, a closed descriptor) says so and fails, as cat does.

#include <array>
#include <streambuf>

namespace lumora::cli {

class DescriptorOutput : public std::streambuf {
public:
    // A closed `fd` is taken over by /dev/null, read-only, so that no file
    // opened later receives the output; every write to it then fails.
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first write that failed; 0 while none has.
    int Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();
    bool WriteOut(const char* text, std::size_t count);

    int m_fd;
    int m_error = 0;
    std::array<char, 1 << 16> m_buffer{};
};

struct Streams;

// Flushes the output; when it could not be written, says why on the error
// stream and turns a successful exit code into a failed one.
int FinishOutput(Streams& streams, int exitCode);

}  // namespace lumora::cli
