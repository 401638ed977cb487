#pragma once
// The entries of the multilingual table that a WebHelp build logs.

namespace lumora::webhelp {

inline constexpr unsigned kFirstLineEntry = 690;
inline constexpr unsigned kLastLineEntry = 691;
inline constexpr unsigned kStorageUnreadableEntry = 693;
inline constexpr unsigned kReadTocEntry = 694;
inline constexpr unsigned kWriteTocEntry = 695;
inline constexpr unsigned kReadIndexEntry = 696;
inline constexpr unsigned kWriteIndexEntry = 697;
inline constexpr unsigned kReadSearchEntry = 698;
inline constexpr unsigned kWriteSearchEntry = 699;
inline constexpr unsigned kPagesEntry = 700;
inline constexpr unsigned kAllPagesEntry = 701;

}  // namespace lumora::webhelp
