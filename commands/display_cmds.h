// The words of `inputbox`, read apart from the dialog so that the rules can
// be checked without a display.
#pragma once

#include <string>

#include "platform/display.h"

// Reads the words after the command word, in any order: plain words are the
// prompt, the title and the initial text (a fourth and later are ignored);
// "-password"; "-x", "-y", "-w", "-h" with a number (negative counts as 0).
// False for a word that begins with "-" and is no option (in `bad`), or for
// a number option that is the last word (`missing_value` set).
bool korvaReadInputBoxWords(int argc, char** argv, platform::InputBoxRequest& request, std::string& bad,
                            bool& missing_value);
