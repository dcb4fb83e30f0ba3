#pragma once
// Reversible hex scrambling of remembered passwords in the user-default
// store. It only hides the text from casual reading: there is no secret.

// Scrambles up to 56 characters into 8 hex digits per character, padded to a
// multiple of 8 characters; `out` needs at least 449 units. False (nothing
// written) for a longer text; an empty text gives an empty result.
bool scrambleString(const char16_t* text, char16_t* out);

// Recovers a text of at most 32 characters into `out` (at least 33 units).
// False, with `out` emptied, for anything not shaped like scrambleString output.
bool unscrambleString(const char16_t* scrambled, char16_t* out);
