#pragma once
// Code read as PowerShell reads it, so that the checks that look at code
// judge what runs, not how it is spelt: the typographic dashes and quotation
// marks PowerShell accepts, its backtick escapes and line continuations, and
// string literals glued together with "+". Matching ignores letter case on
// top of this (the checks' patterns fold case).
#include <cstddef>
#include <string>
#include <string_view>

namespace hdb::system {

// The typographic dashes (U+2013-U+2015) as "-", the single quotation marks
// (U+2018-U+201B) as "'" and the double ones (U+201C-U+201E) as '"'.
std::string ascii_punctuation(std::string_view code);

// Literals joined with "+" (blanks, line breaks and parentheses around the
// sign allowed) written as one literal in the first one's quotes:
// ('E:' + "\x") gives ('E:\x'). Literals put together by the format, join
// and replace operators are the literal they give, in single quotes:
// "'{1}{0}' -f 'Computer','Stop-'", "-join ('Stop-','Computer')" and
// "'StXop-Computer' -replace 'x',''" give 'Stop-Computer'; so do a
// literal multiplied by a number ("'ab' * 2" gives 'abab', before any "+"
// joins), numbers and sums of them cast to characters ("[char]83",
// "[char](80+3)", "[char[]](83,116)", [convert]::ToChar and
// [char]::ConvertFromUtf32), strings that [string]::new, ::Concat, ::Join
// and ::Format build from literals, text that [Text.Encoding] decodes
// from listed bytes or [Convert]::FromBase64String of a literal, what
// [regex]::Replace gives, numbers piped into "% { [char]$_ }", and "$( )"
// inside double quotes that gives one literal ("$([char]83)top" is
// "Stop"). An index or a string
// method of a literal gives what .NET gives, before "+" joins:
// "'retupmoC-potS'[-1..-13] -join ''" and "'StXop-Computer'.Replace('X','')"
// give 'Stop-Computer' (Substring, Remove, Insert, Trim, Split and the
// splitting operators on plain text too), and "$null" joins as nothing.
// Nothing else changes.
std::string joined_literals(std::string_view code);

// The code as PowerShell reads it: ascii_punctuation, then the backtick
// escapes and blanks (outside literals a backtick before a character leaves
// the character, before a line break it continues the line, and a no-break
// or other Unicode space or separator is a blank; inside double
// quotes `0 `a `b `f `n `r `t `v are their control characters; text in
// single quotes, which runs only when it is run again as code, read the way
// it would read then), then joined_literals. Comments stay as written.
std::string as_powershell_reads(std::string_view code);

// How many literals are open at once, at most, each in the "$( )" of a
// double-quoted one around it: "\"$('a')\"" is 2. The readings here read
// the code of literals nested deeper than kDeepestReadLiteral as written.
size_t literal_depth(std::string_view code);
inline constexpr size_t kDeepestReadLiteral = 8;

// The code with each use of a variable that was last given a plain literal
// replaced by that literal, in code and inside double quotes, where
// PowerShell expands it: "$a='Stop-'; $b='Computer'; & ($a+$b)" reads
// "& ('Stop-'+'Computer')". Appending a literal ("$a += 'x'") and giving
// several at once ("$a, $b = 'x', 'y'") count too, parentheses around a
// literal given ignored. A variable given anything else is left as it is.
std::string with_string_variables(std::string_view code);

// The text of each literal of the code, here-strings too, each ending a
// statement (";" and a line break):
// the code that runs when the literal is run ([scriptblock]::Create,
// AddScript, InvokeScript, iex): "'& (''Stop-''+''Computer'')'" holds
// "& ('Stop-'+'Computer')".
std::string literal_texts(std::string_view code);

// The code with each command called by a literal name ("& ('net') stop",
// ". 'x.ps1'") called by the bare name, as it runs: "& net stop".
std::string called_names(std::string_view code);

// The command lines that the code gives a PowerShell object to run, one
// pipeline a line: "[powershell]::Create().AddCommand('Stop-Service')
// .AddParameter('Name', 'WinDefend')" gives "Stop-Service -Name 'WinDefend'",
// and each further AddCommand is the next stage of the pipeline;
// AddArgument, AddParameters and AddStatement are read too.
std::string added_commands(std::string_view code);

// The code with each comment written as one blank, as PowerShell reads it
// between words: "sc.exe <#x#> stop" runs "sc.exe stop", and the literals
// on either side of a comment still join.
std::string without_comments(std::string_view code);

// The code with cmd's escape character read: a caret leaves the character
// after it (shut^down runs shutdown), also inside quotes, which cmd /c may
// strip before it reads the rest. Quotes inside a word, and around a word
// without blanks, are dropped, as the program finally run sees the word:
// n""et, n"e"t and "net" run net. The variables that the code's own
// "set" commands give are read as their values, also cut ("%x:~0,4%") and delayed ("!x!"): "set
// x=shut& call %x%down" runs shutdown.
std::string as_cmd_reads(std::string_view code);

}  // namespace hdb::system
