#pragma once

namespace Forms {

// Makes the C library's character set UTF-8, the one Qt 6 hands it text in, where the user's
// locale names another (C, POSIX, a locale of an 8-bit set): the rest of the locale stays the
// user's. Called once the toolkit has started, which applies the user's locale.
void UseUtf8CharacterSet();

} // namespace Forms
