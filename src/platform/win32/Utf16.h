// Text between the core's UTF-8 and the UTF-16 of Windows' wide-character calls, which every
// Windows program of ours uses for paths, captions and messages alike: the ANSI calls would pass
// everything through a code page that cannot spell most of the world's names.
#pragma once

#include <string>
#include <string_view>

namespace quenlo {

std::wstring ToUtf16(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace quenlo
