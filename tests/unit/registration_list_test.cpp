// The language's whole registration list: every name is a command of a full
// interpreter with a usage line, so none of them is ever handed to the shell
// by autoexec.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "korva_test.h"

namespace {

// Names are split on whitespace when read, so line breaks carry no meaning. Symbols such as =, !,
// ++, . and ? are command names just like the words.
const char kRegistrationList[] = R"(
    alias autoexec cmdcount commands is_command option procs rename undef halt resume = set
    variable const global is_const is_null is_pointer is_static level static unset uplevel upvar
    varname gosub proc return sub catch error try ! ~ ++ -- incr decr +++ min max char double
    float int long short signed uchar uint ulong unsigned ushort wide funct rnd inttohex + - * /
    ** >> << % & | ^ && || > >= < <= == != *= += -= /= &= |= ^= eq ne lt gt le ge eqi nei lti
    gti lei gei eqn nen calc expr break continue die do eval exit for foreach if sleep stop
    switch timer while -> <=> => =>> @> new struct array array_set array_to_list array_to_string
    dim is_array list_to_array string_to_array apply concat in index is_list join lappend
    lassign lcount lindex list llength lmap lpeek lpop lpush lrand lrange lremove lreplace
    lreverse lsearch lset lsort ltail ni split escape string unescape flush puts console
    inputbox screen cd chdir file is_dir is_file md mkdir mkdirs stack close eof gets open
    rewind seek tell lib . ? @ addressof addressofb addslash after all any append args arity asc
    assert atof base64 baseconv beep binary bintoint bit bool box call ceil chain charcount
    chartok checkheap chomp chr clear clearprocs cli clipboard clock clreol cls cmp comma
    content convbase copyfile ctime_to_double cvn date date_to_ctime dateserial day_of_week
    debug decrypt defined dict diskfree diskstat disktype doevents double_to_ctime dummy dump
    dumpmem echo elevate encrypt enum exec expand explain extract false fib filesize filter find
    floop fmod format fpart fraction free fromhex ftoa functions get_fileopen get_filesave
    get_folder get_win_error getcwd getenv getkey getsid glob goto goto_block gotoxy help
    hextoint hostname http info inkey input input_csv inrange inspect instr integral interp
    inttobin inttooct ip_to_long is_active is_admin is_alnum is_alpha is_date is_digit is_dst
    is_elevated is_empty is_leapyear is_lower is_mod is_numeric is_proc is_punct is_set is_space
    is_upper is_xdigit iso_to_double item K lastchar left len let link_to_path load logo
    long_to_ip loop ls makestr malloc map match md5 md5_file mean median mem_used memcpy memset
    mid mids mkn mktemp mode movefile msgbox newline normal_path now octtoint ofaddress
    ofaddressb on pause pid pipe play_wav precision printf prompt pwd randomstr range read
    readfile ren replacechar result right rinstr rmdir rnd64 rndseq round run sbool sc scan
    setat setb setc setenv setl setr setresult shell sizeof slice source spawn srand stop_wav
    store strchr stripto striptor strptr strsplit strstr strstrr strto strtok strtor subst swap
    sysfree tab textcolor ticks tid time tohex tolower toupper trace trim trimprefix trimsuffix
    true trunc type unlink unwrap urldecode urlencode username util vars vfract vwait waitkey
    walk watch wchar_length wchar_to_string win_error wrap writefile
)";

// Every name must resolve to a command of a full interpreter whose usage text starts with the name
// and a space; rfind with position 0 is that prefix check.
TEST(RegistrationList, EveryNameIsACommandWithAUsageLine) {
  TestInterp t;
  std::istringstream names(kRegistrationList);
  std::string name;
  int count = 0;
  while (names >> name) {
    ++count;
    const Command* c = korvaGetCommand(t.get(), name.c_str());
    // ASSERT rather than EXPECT, because reading usage from a null command would crash; the test
    // stops at the first missing name.
    ASSERT_NE(c, nullptr) << name;
    ASSERT_NE(c->usage, nullptr) << name;
    EXPECT_EQ(std::string(c->usage).rfind(name + " ", 0), 0u) << c->usage;
  }
  // Pins the list at 434 names, so adding or dropping a name means changing this number too. A
  // name listed twice would be counted twice.
  EXPECT_EQ(count, 434);
}

// A command this build cannot give a meaning yet fails plainly, autoexec on.
TEST(RegistrationList, UnavailableCommandsFailWithoutReachingTheShell) {
  TestInterp t;
  // Walks every registered command and runs only those flagged KORVA_CMD_UNAVAILABLE.
  for (const Command& c : t.get()->commands) {
    if (!(c.flags & KORVA_CMD_UNAVAILABLE)) continue;
    // autoexec is switched on in the same script, so the expected error shows that the command
    // answered for itself instead of being handed to the shell.
    ScriptRun r = t.eval("option autoexec on; " + c.name + " x");
    EXPECT_EQ(r.code, KORVA_ERROR) << c.name;
    // The whole of standard error must match, including the space before the line feed, so any
    // output from a shell run would also fail the check.
    EXPECT_EQ(r.err, c.name + ": not available in this build at level 0 in root \n") << c.name;
  }
}

}  // namespace
