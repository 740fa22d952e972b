// Code read as PowerShell reads it, and the always-blocked commands judged
// on that reading.
#include "system/code_reading.h"

#include <gtest/gtest.h>

#include "system/system.h"

namespace hdb::system {
namespace {

TEST(CodeReading, AsPowerShellReadsIt) {
    const struct {
        std::string_view code, read;
    } cases[] = {
        {"Get-Date", "Get-Date"},
        // Escapes outside literals leave the character, even a letter that
        // escapes a control character inside double quotes.
        {"Stop-Comp`uter -Force", "Stop-Computer -Force"},
        {"R`es`tart-Computer", "Restart-Computer"},
        {"a `'b", "a 'b"},
        // A backtick at a line end continues the line.
        {"vssadmin `\n  delete shadows", "vssadmin    delete shadows"},
        {"vssadmin `\r\ndelete", "vssadmin  delete"},
        // Inside double quotes the special escapes are their characters.
        {"cmd /c \"net`tuser x\"", "cmd /c \"net\tuser x\""},
        {"\"a`\"b\"", "\"a\"\"b\""},
        // ... but inside "$( )" the text is code again.
        {"\"`t$(Res`tart-Computer (`t))`t\"", "\"\t$(Restart-Computer (t))\t\""},
        // Single-quoted text reads as it would when run as code again.
        {"'Stop-Comp`uter'", "'Stop-Computer'"},
        {"'it''s'", "'it''s'"},
        // Typographic dashes and quotes.
        {"Stop\u2013Computer \u2014Force", "Stop-Computer -Force"},
        {"\u2018shut`down\u2019 \u201Cx\u201D", "'shutdown' \"x\""},
        // Unicode blanks part words as blanks do; in a literal they stay.
        {"'Stop-'\u00A0+\u3000'Computer'\u2028\u0085", "'Stop-Computer'  "},
        {"'a\u00A0b'", "'a\u00A0b'"},
        // Joined literals, across blanks, line breaks and parentheses,
        // with mixed quotes.
        {"& (\"Stop-\"+\"Computer\")", "& (\"Stop-Computer\")"},
        {"$x = 'shut' +\n  'down' + \"/s\"", "$x = 'shutdown/s'"},
        {"('E:') + ('\\Secret\\a.txt')", "('E:\\Secret\\a.txt')"},
        {"'it''s' + \"a \"\"b\"\"\"", "'it''sa \"b\"'"},
        {"$a + 'b'", "$a + 'b'"},
        // Quotes in comments and here-strings open no literal.
        {"# don't\nStop-Comp`uter", "# don't\nStop-Computer"},
        {"<# it's #> 'a' + 'b'", "<# it's #> 'ab'"},
        {"@'\nit's\n'@ | Out-File a", "@'\nit's\n'@ | Out-File a"},
        // ... and one that "+" joins is the literal of its text.
        {"@'\nit's\n'@ + 'x'", "'it''sx'"},
        {"'x' + @\"\r\n$a\r\n\"@", "'x' + @\"\r\n$a\r\n\"@"},
        {"@\"\n$(Stop-Comp`uter) `t\"\n\"@", "@\"\n$(Stop-Computer) \t\"\n\"@"},
        {"a#b 'x' + 'y'", "a#b 'xy'"},
        // "$( )" inside double quotes is code: its literals nest, and join,
        // and one literal it gives is its text.
        {"\"$(\")\")\"; & ('Stop-'+'Computer')", "\")\"; & ('Stop-Computer')"},
        {"\"$(& ('Stop-'+'Computer'))\"", "\"$(& ('Stop-Computer'))\""},
        {"\"a $(\"(\" + ')') b\" + 'c'", "\"a () bc\""},
        {"\"$('a\"b')\"", "\"$('a\"b')\""},
        // The format and join operators on literals give one literal.
        {"& ('{1}{0}' -f 'Computer', \"Stop-\")", "& ('Stop-Computer')"},
        {"& (\"{0}{1}\" -f ('Stop-' + 'Comp'), 'uter')", "& ('Stop-Computer')"},
        {"'{0}{{x}}' -F 'a'", "'a{x}'"},
        {"& (-join ('Stop-', 'Computer'))", "& ('Stop-Computer')"},
        {"& (('Stop', \"Computer\") -join '-')", "& ('Stop-Computer')"},
        {"-join @('it''s', ' ok')", "'it''s ok'"},
        {"& ('StXop-CompXuter' -replace 'x', '')", "& ('Stop-Computer')"},
        {"'Sto_-Com_uter' -creplace '_','p' -ireplace '^s', 'S'", "'Stop-Computer'"},
        {"'it''s' -replace \"'\"", "'its'"},
        // Numbers cast to characters are literals, and "[string]" builds
        // one from literals.
        {"[char]83 + 'top'", "'Stop'"},
        {"[char] (0x53) + [Char]116", "'St'"},
        {"[char]0X53 + [char]0X74", "'St'"},
        {"& (-join [char[]](83, 116))", "& ('St')"},
        {"[string]::new([char[]]@(83,116))", "'St'"},
        {"[char]39 + 's'", "'''s'"},
        {"\"$([char]83)top\"", "\"Stop\""},
        {"[System.String]::Concat('a', [char]0x62)", "'ab'"},
        {"[string]::Join('-', ('a', \"b\")) + [string]::Join('', 'c', 'd')", "'a-bcd'"},
        // A literal multiplied by a number is that many copies; "*" binds
        // tighter than "+" and looser than "-f".
        {"'ab' * 3", "'ababab'"},
        {"'Stop-' * 1 + 'Computer'", "'Stop-Computer'"},
        {"'x' + 'a' * 2", "'xaa'"},
        {"'S' + ('t' + 'o') * 1 + 'p'", "'Stop'"},
        {"'a' * '2' + 'b' * 0x2", "'aabb'"},
        {"'{0}{1}' -f 'a','b' * 2", "'abab'"},
        // What adds nothing to a string joins nothing.
        {"& ('Stop-' + $null + 'Computer')", "& ('Stop-Computer')"},
        {"'a' + [String]::Empty + ($NULL) + 'b' + $null", "'ab' + $null"},
        // Indexes and string methods on literals give what .NET gives, and
        // bind tighter than "+" and the operators.
        {"& ('StXop-Computer'.Replace('X',''))", "& ('Stop-Computer')"},
        {"'StXop'.'Replace'('X','') + 'a'.\"ToString\"() + 'xb'.Substring.Invoke(1)", "'Stopab'"},
        {"'Sto' + 'xp-Computer'.Substring(1)", "'Stop-Computer'"},
        {"'xxStop-Computerxx'.Trim('x').ToString()", "'Stop-Computer'"},
        {"' Stop-Computer '.TrimEnd().TrimStart('') + 'x'.Trim('')", "'Stop-Computerx'"},
        {"'Computer'.Insert(0, 'Stop-') + 'Stop-XXComputer'.Remove(5, 2)",
         "'Stop-ComputerStop-Computer'"},
        {"'retupmoC-potS'[-1..-13] -join ''", "'Stop-Computer'"},
        {"-join 'cba'[2..0] + 'x'[0]", "'abcx'"},
        {"('ab','cd')[1] + 'e'", "'cde'"},
        {"('ab','cd').Replace('b', 'x') -join ''", "'axcd'"},
        {"'a,b'.Split(',')", "'a','b'"},
        {"('Stop_Computer' -split '_') -join '-'", "'Stop-Computer'"},
        {"'StopXComputer' -csplit 'x' -join '-'", "'StopXComputer'"},
        {"[string]::Format('{1}{0}', 'Computer', 'Stop-')", "'Stop-Computer'"},
        {"[char](80+3) + [convert]::ToChar(0x74) + [char]::ConvertFromUtf32(2*50 + 11)", "'Sto'"},
        {"[char](166/2) + [char](1 + 1000 % 127)", "'Sp'"},
        // Numbers piped into a cast, and bytes decoded to text.
        {"(83,0x74 | % { [char]$_ }) -join ''", "'St'"},
        {"-join (83,116 | ForEach-Object -Process {[char][int]$PSItem})", "'St'"},
        {"-join (83,116 | foreach { [char] [int] ( $_ ) ; })", "'St'"},
        {"[Text.Encoding]::UTF8.GetString([Convert]::FromBase64String('U3RvcC1Db21wdXRlcg=='))",
         "'Stop-Computer'"},
        {"[System.Text.Encoding]::Unicode.GetString([byte[]](83,0,116,0)) + "
         "[text.encoding]::ASCII.GetString(@(111, 0x70))",
         "'Stop'"},
        {"[regex]::Replace('StXop', 'X', '') + [regex]::Replace('a', 'A', 'b')", "'Stopa'"},
        // A list's last item, or a call's last argument, joins nothing
        // after the group closes.
        {"('S','t') + 'op'", "('S','t') + 'op'"},
        {"& ([string]::Join('', [char[]](83,116,111,112)) + '-Computer')", "& ('Stop-Computer')"},
        // "-join" after an operand joins that operand.
        {"return -join ('a', 'b'); $x -join 'c'", "return 'ab'; $x -join 'c'"},
        // ... but not what this reading cannot be sure of.
        {"'abc'.Substring(5)", "'abc'.Substring(5)"},
        {"'\u00C4b'[0]", "'\u00C4b'[0]"},
        {"'ab'.Replace('', 'x')", "'ab'.Replace('', 'x')"},
        {"'abc'[0..99999] -join ''", "'abc'"},
        {"'a.b' -split '.'", "'a.b' -split '.'"},
        {"'a,b'.Split(',;')", "'a,b'.Split(',;')"},
        {"'x' + 'ab'.Foo(1)", "'xab'.Foo(1)"},
        {"[char](80 + $n)", "[char](80 + $n)"},
        {"[char](167/2)", "[char](167/2)"},
        {"[Text.Encoding]::ASCII.GetString([byte[]](200))",
         "[Text.Encoding]::ASCII.GetString([byte[]](200))"},
        {"[Text.Encoding]::Unicode.GetString([byte[]](83))",
         "[Text.Encoding]::Unicode.GetString([byte[]](83))"},
        {"(83 | % { [char]$_ + 1 })", "(83 | % { [char]$_ + 1 })"},
        {"'ab'.Split(',') * 2", "@('ab') * 2"},
        {"[char]$n + 'x'", "[char]$n + 'x'"},
        {"[char]0xD800 + 'x'", "[char]0xD800 + 'x'"},
        {"'a' * $n + 'b'", "'a' * $n + 'b'"},
        {"'x' + 'a' * $n", "'xa' * $n"},
        {"'a' * 2.5", "'a' * 2.5"},
        {"'ab' * 5000", "'ab' * 5000"},
        {"'ab' -replace '(a)', '$1$1'", "'ab' -replace '(a)', '$1$1'"},
        {"'ab' -replace '(', 'x'", "'ab' -replace '(', 'x'"},
        {"'{0:x}' -f 'a'", "'{0:x}' -f 'a'"},
        {"'{1}' -f 'a'", "'{1}' -f 'a'"},
        {"\"{0}$x\" -f 'a'", "\"{0}$x\" -f 'a'"},
        {"'a' -fo 'b'", "'a' -fo 'b'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(as_powershell_reads(c.code), c.read) << c.code;
    }
}

TEST(CodeReading, VariablesGivenLiteralsAreReadAsTheirLiterals) {
    const struct {
        std::string_view code;
        std::string_view read;
    } cases[] = {
        {"$a='Stop-'; $b=\"Computer\"; & ($a+$b)",
         "$a='Stop-'; $b=\"Computer\"; & ('Stop-'+\"Computer\")"},
        {"$A = 'shut'\n& \"${a}down\" /s", "$A = 'shut'\n& \"shutdown\" /s"},
        {"$script:x = 'Stop-'; & ($x + 'Computer')",
         "$script:x = 'Stop-'; & ('Stop-' + 'Computer')"},
        // Splatted, a hashtable of plain values gives its parameters, and a
        // variable given a literal gives the literal.
        {"$p = @{ Name = 'WinDefend'; 'Force' = $true; N = 2 }\nStop-Service @p",
         "$p = @{ Name = 'WinDefend'; 'Force' = $true; N = 2 }\n"
         "Stop-Service -Name 'WinDefend' -Force:$true -N:2"},
        {"$n = 'WinDefend'; Stop-Service @n", "$n = 'WinDefend'; Stop-Service 'WinDefend'"},
        {"$a = 'delete', \"shadows\"; vssadmin @a; $a",
         "$a = 'delete', \"shadows\"; vssadmin 'delete' \"shadows\"; $a"},
        {"$p = @{Name = 'a'}; $p = Get-P; x @p; @(1); @{a = 1}",
         "$p = @{Name = 'a'}; $p = Get-P; x @p; @(1); @{a = 1}"},
        {"$p = @{Name = $n; P = (f 'a;b' {1; 2})}; x @p",
         "$p = @{Name = $n; P = (f 'a;b' {1; 2})}; x -Name:$n -P:(f 'a;b' {1; 2})"},
        {"$p = @{Name = 'a'", "$p = @{Name = 'a'"},
        // Given something else later, or a literal that goes on: unknown.
        {"$a = 'Stop-'; $a = Get-Name; & ($a+'x')", "$a = 'Stop-'; $a = Get-Name; & ($a+'x')"},
        {"$a = 'x' -replace 'x','y'; $a", "$a = 'x' -replace 'x','y'; $a"},
        {"$a = \"$env:p\"; $a", "$a = \"$env:p\"; $a"},
        // Single quotes expand nothing; comments stay.
        {"$a = 'b'; '$a' # $a", "$a = 'b'; '$a' # $a"},
        {"if ($a == 'b') { $a }", "if ($a == 'b') { $a }"},
        // Appended to, given in parentheses, or several at once.
        {"$a = 'Stop-'; $a += \"Computer\"; & $a",
         "$a = 'Stop-'; $a += \"Computer\"; & 'Stop-Computer'"},
        {"$a = 'x'; $a *= 2; $a", "$a = 'x'; $a *= 2; $a"},
        {"$b += 'x'; $b", "$b += 'x'; $b"},
        {"$a = ('Stop-'); $a", "$a = ('Stop-'); 'Stop-'"},
        {"$a, $b = 'Stop-', \"Computer\"; $a+$b",
         "$a, $b = 'Stop-', \"Computer\"; 'Stop-'+\"Computer\""},
        {"$a, $b = 'x', 'y', 'z'; $a; $b", "$a, $b = 'x', 'y', 'z'; 'x'; $b"},
        // ... or by the commands that set variables.
        {"sv a 'Stop-'; Set-Variable -Scope Script -Name b -Value \"Computer\"; $a+$b",
         "sv a 'Stop-'; Set-Variable -Scope Script -Name b -Value \"Computer\"; "
         "'Stop-'+\"Computer\""},
        {"New-Variable -Value 'x' -Force 'c'; $c", "New-Variable -Value 'x' -Force 'c'; 'x'"},
        {"$a = 'x'; sv a (Get-Name); $a", "$a = 'x'; sv a (Get-Name); $a"},
        // ... their parameters' values given after a colon as well.
        {"sv -Force:$true -Name:a -Value:'Stop-'; $a",
         "sv -Force:$true -Name:a -Value:'Stop-'; 'Stop-'"},
        {"Set-Variable -Scope:Script b -Va:\"a b\"; $b",
         "Set-Variable -Scope:Script b -Va:\"a b\"; \"a b\""},
        // A here-string given is the literal of its text.
        {"$a = @'\nStop-\n'@\n$a", "$a = @'\nStop-\n'@\n'Stop-'"},
        {"$a = @\"\r\nshut\r\n\"@; \"${a}\"", "$a = @\"\r\nshut\r\n\"@; \"shut\""},
        {"$a = @\"\n$b\n\"@; $a", "$a = @\"\n$b\n\"@; $a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(with_string_variables(c.code), c.read) << c.code;
    }
}

// The code that code runs: what a literal holds, and what a PowerShell
// object is given.
TEST(CodeReading, CodeThatTheCodeRuns) {
    const struct {
        std::string (*reading)(std::string_view);
        std::string_view code, read;
    } cases[] = {
        {called_names, "& ('Stop-Computer') -Force", "& Stop-Computer -Force"},
        {called_names, ". \"$PSScriptRoot\\a.ps1\"; & $x; $a.b; 'x' & 'y'",
         ". \"$PSScriptRoot\\a.ps1\"; & $x; $a.b; 'x' & y"},
        {literal_texts, "Get-Date", ""},
        {literal_texts, "& ([scriptblock]::Create('& (''Stop-''+''Computer'')'))",
         "& ('Stop-'+'Computer');\n"},
        {literal_texts, "$x.AddScript(\"a \"\"b\"\"\") # 'not this'", "a \"b\";\n"},
        {literal_texts, "$c = @'\nit''s\n'@; 'x'", "it''s;\nx;\n"},
        {added_commands, "Get-Date; $a.Address", ""},
        {added_commands,
         "[powershell]::Create().AddCommand('Stop-Service').AddParameter('Name', 'WinDefend')",
         "Stop-Service -Name 'WinDefend'"},
        // Each further command is the next stage of the pipeline.
        {added_commands,
         "$p.AddCommand(\"Get-Service\"); $p.AddCommand('Stop-Service').AddParameter('Force')",
         "Get-Service | Stop-Service -Force"},
        {added_commands,
         "$p.AddCommand('Stop-Service'); $p.AddParameters(@{Name = 'x'; Force = 1})",
         "Stop-Service @{Name = 'x'  Force = 1}"},
        {added_commands,
         "$p.AddCommand('Remove-Item').AddArgument($path).AddStatement().ADDCOMMAND( 'Get-Date' )",
         "Remove-Item $path\nGet-Date"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reading(c.code), c.read) << c.code;
    }
}

// Code nested in literals, each in the "$( )" of the one around it.
std::string nested_literals(size_t depth, std::string_view code) {
    std::string text(code);
    for (size_t n = 1; n < depth; ++n) {
        text += "\"$(";
    }
    text += "'a'";
    for (size_t n = 1; n < depth; ++n) {
        text += ")\"";
    }
    return text;
}

TEST(CodeReading, LiteralsNestedDeepReadInBoundedStack) {
    EXPECT_EQ(literal_depth("Get-Date"), 0U);
    EXPECT_EQ(literal_depth("'a' # \"$('b')\""), 1U);
    EXPECT_EQ(literal_depth("\"$(\")\")\" 'b'"), 2U);
    EXPECT_EQ(literal_depth(nested_literals(5, "")), 5U);
    // Far deeper than any stack holds a reading that recurses per level.
    const std::string deep = nested_literals(100'000, "");
    EXPECT_EQ(literal_depth(deep), 100'000U);
    EXPECT_EQ(as_powershell_reads(deep).size(), deep.size());
}

TEST(HardBlocked, LiteralsNestedPastTheReadingsAreRefused) {
    EXPECT_EQ(hard_blocked(nested_literals(kDeepestReadLiteral, "Write-Output ")), std::nullopt);
    EXPECT_TRUE(hard_blocked(nested_literals(kDeepestReadLiteral + 1, "Write-Output ")));
}

TEST(HardBlocked, JudgesTheCodeAsPowerShellReadsIt) {
    const struct {
        std::string_view text;
        std::optional<std::string> fragment;
    } cases[] = {
        {"Stop-Comp`uter -Force", "Stop-Computer"},
        {"shut`down /s /t 0", "shutdown"},
        {"bcd`edit /set safeboot minimal", "bcdedit"},
        {"& (\"Stop-\"+\"Computer\")", "Stop-Computer"},
        {"& ('shut' + 'down') /s", "shutdown"},
        {"cmd /c \"net`tuser guest pw\"", "net\tuser guest"},
        {"Write-Output \"$(Res`tart-Computer)\"", "Restart-Computer"},
        {"\"$(\")\")\"; & ('Stop-'+'Computer')", "Stop-Computer"},
        {"Write-Output \"$(& ('shut'+'down') /s)\"", "shutdown"},
        {"$a='Stop-'; $b='Computer'; & ($a+$b)", "Stop-Computer"},
        {"$c = 'bcd'\n& \"${c}edit\" /set safeboot minimal", "bcdedit"},
        {"vssadmin `\n delete shadows /all", "vssadmin   delete"},
        {"Set\u2013MpPreference \u2014DisableRealtimeMonitoring $true",
         "Set-MpPreference -Disable"},
        // cmd's caret escapes, also inside the quotes that cmd /c strips.
        {"cmd /c \"shut^down /s\"", "shutdown"},
        {"cmd /c bcd^ed^it /set safeboot minimal", "bcdedit"},
        {"cmd /c ^\"Stop-Comp^uter^\"", "Stop-Computer"},
        // Variables that cmd's own "set" gives, cut or delayed.
        {"cmd /c \"set x=shut& call %x%down /s\"", "shutdown"},
        {"cmd /v:on /c \"set \"X=bcd\"&& !x!edit /set safeboot minimal\"", "bcdedit"},
        {"cmd /c \"set x=XXshutYY& call %x:~2,4%down /s\"", "shutdown"},
        {"cmd /c \"set x=abcdown& call shut%x:~-4%\"", "shutdown"},
        // ... or with a part replaced.
        {"cmd /c \"set x=shutXown& call %x:x=d% /s\"", "shutdown"},
        {"cmd /c \"set x=abcdown& call %x:*C=shut% /s\"", "shutdown"},
        {"cmd /c \"set x=shut& call %x:t=t%down /s\"", "shutdown"},
        {"cmd /c \"set x=shutXown& echo %x:q=d%\"", std::nullopt},
        {"cmd /c \"set x=shut & echo %x%down\"", std::nullopt},
        {"cmd /c echo 100%% %y%down", std::nullopt},
        // Case folds as Windows compares command names.
        {"\u017Fhutdown /s", "\u017Fhutdown"},
        {"STOP-COMPUTER", "STOP-COMPUTER"},
        // What PowerShell reads as something else stays allowed.
        {"Write-Output 'Stop-Comput' $er", std::nullopt},
        {"Get-Date # Stop-Comp`uter later", std::nullopt},
        // A comment separates words and joins nothing apart.
        {"& ('Stop-' <#x#> + 'Computer')", "Stop-Computer"},
        {"& ('Stop-' + # the rest\n'Computer')", "Stop-Computer"},
        {"sc.exe <#x#> stop WinDefend", "sc.exe   stop WinDefend"},
        {"netsh <#x#> advfirewall set allprofiles state off",
         "netsh   advfirewall set allprofiles state off"},
        {"$a = 'Stop-' # first half\n& ($a + 'Computer')", "Stop-Computer"},
        {"$a = 'Stop-'; $a += 'Computer'; & $a", "Stop-Computer"},
        {"$a, $b = 'Stop-', 'Computer'; & ($a + $b)", "Stop-Computer"},
        {"sv a 'Stop-'; sv b 'Computer'; & ($a + $b)", "Stop-Computer"},
        {"$v = 'RunAs'; Start-Process cmd -Verb $v", "-Verb 'RunAs"},
        {"sv -Name:a -Value:'Stop-'; & ($a + 'Computer')", "Stop-Computer"},
        {"Set-MpPreference -DisableRealtimeMonitoring:$true", "Set-MpPreference -Disable"},
        {"Set-MpPreference -EnableControlledFolderAccess:'Disabled'",
         "Set-MpPreference -EnableControlledFolderAccess:'Disabled"},
        {"Stop-Service -Name:'WinDefend'", "Stop-Service -Name:'WinDefend"},
        {"Stop-Computer <#now#> -Force", "Stop-Computer"},
        {"Stop-Service\u00A0*defend*", "Stop-Service *defend*"},
        {"& ('Stop-'\u2003+\u2003'Computer')", "Stop-Computer"},
        {"& (\"{0}{1}\" -f 'Stop-','Computer')", "Stop-Computer"},
        {"$n = 'Comp'; & ('{0}-{1}uter' -f 'Stop', $n)", "Stop-Computer"},
        {"& (-join ('shut', 'down')) /s", "shutdown"},
        {"& ('shuXtdown' -replace 'X') /s", "shutdown"},
        // Characters cast from numbers, and literals multiplied.
        {"& ([string]::new([char[]](83,116,111,112,45,67,111,109,112,117,116,101,114)))",
         "Stop-Computer"},
        {"& (-join [char[]](83,116,111,112,45,67,111,109,112,117,116,101,114))", "Stop-Computer"},
        {"& ([char]83+[char]116+[char]111+[char]112+[char]45+[char]67+[char]111+[char]109+"
         "[char]112+[char]117+[char]116+[char]101+[char]114)",
         "Stop-Computer"},
        {"& \"$([char]83)top-Computer\"", "Stop-Computer"},
        {"& ('Stop-' * 1 + 'Computer')", "Stop-Computer"},
        {"& ('Stop-Comp' + ('u' + 't') * 1 + 'er')", "Stop-Computer"},
        {"& ('Stop-' + 'Computer' * $n)", "Stop-Computer"},
        {"Write-Output ('a' + [char]10 + 'b'); '-' * 40", std::nullopt},
        // Code built from literals and run, here-strings given to variables.
        {"& ([scriptblock]::Create(\"& ('Stop-'+'Computer')\"))", "Stop-Computer"},
        {"[powershell]::Create().AddScript(\"& ('shut' + 'down') /s\").Invoke()", "shutdown"},
        {"& ([scriptblock]::Create('& (''Stop-''+''Computer'')'))", "Stop-Computer"},
        {"$ExecutionContext.InvokeCommand.InvokeScript('Get-Date')", "InvokeCommand.InvokeScript"},
        {"$ExecutionContext.InvokeCommand.GetCommand('Stop-Computer', 'Cmdlet')", "Stop-Computer"},
        {"[powershell]::Create().AddCommand('Stop-' + 'Computer').Invoke()", "Stop-Computer"},
        {"$c = @'\nStop-Computer\n'@; iex $c", "Stop-Computer"},
        {"$a = @'\nStop-\n'@\n& ($a + 'Computer')", "Stop-Computer"},
        {"& (@'\nStop-\n'@ + 'Computer')", "Stop-Computer"},
        {"$a = @\"\nshut\n\"@\n& \"${a}down\" /s", "shutdown"},
        {"$c = @'\n& ('Stop-' + 'Computer')\n'@\n& ([scriptblock]::Create($c))", "Stop-Computer"},
        {"$c = @'\nGet-Date\n'@; & ([scriptblock]::Create($c))", std::nullopt},
        // Commands given to a PowerShell object, or found by a pattern.
        {"$p = [powershell]::Create(); [void]$p.AddCommand('Stop-Service'); "
         "[void]$p.AddParameter('Name', 'WinDefend'); $p.Invoke()",
         "Stop-Service -Name 'WinDefend"},
        {"$p.AddCommand('Stop-Service'); $p.AddParameters(@{Force = $true; Name = 'WinDefend'})",
         "Stop-Service @{Force = $true  Name = 'WinDefend"},
        {"[powershell]::Create().AddCommand('Get-Service').AddCommand('Stop-Service').Invoke()",
         "Get-Service | Stop-Service"},
        {"[powershell]::Create().AddCommand('Set-MpPreference')"
         ".AddParameter('DisableRealtimeMonitoring', $true).Invoke()",
         "Set-MpPreference -Disable"},
        {"[powershell]::Create().AddCommand('Start-Process').AddParameter('FilePath', 'cmd')"
         ".AddParameter('Verb', 'RunAs').Invoke()",
         "-Verb 'RunAs"},
        {"[powershell]::Create().AddCommand('Get-Process').AddParameter('Name', "
         "'notepad').Invoke()",
         std::nullopt},
        {"& ($ExecutionContext.InvokeCommand.GetCommands('Stop-Comp*', 'Cmdlet', $true))",
         "& ($ExecutionContext.InvokeCommand.GetCommands('Stop-Comp*"},
        {"Write-Output \"It's the user's file\" 'a ''quoted'' word'", std::nullopt},
        // Names built by indexes, string methods and splits of literals.
        {"$s = 'retupmoC-potS'; & ($s[-1..-13] -join '')", "Stop-Computer"},
        {"& ('StXop-Computer'.Replace('X', ''))", "Stop-Computer"},
        {"& ([char](80+3) + 'top-Computer')", "Stop-Computer"},
        {"& ('Stop_Computer' -split '_' -join '-')", "Stop-Computer"},
        {"& ('Stop-' + $null + 'Computer')", "Stop-Computer"},
        {"& ([Text.Encoding]::UTF8.GetString([byte[]](83,116,111,112,45,67,111,109,112,117,116,101,"
         "114)))",
         "Stop-Computer"},
        {"& ((83,116,111,112,45,67,111,109,112,117,116,101,114 | % { [char]$_ }) -join '')",
         "Stop-Computer"},
        // Parameters splatted from a hashtable.
        {"$p = @{Name = 'WinDefend'}; Stop-Service @p", "Stop-Service -Name 'WinDefend"},
        // A command called by a quoted name runs by that name.
        {"& 'net' stop WinDefend", "net stop WinDefend"},
        {"& ('ne' + \"t\") user bob P@ss /add", "net user bob"},
        {". (('reg')) add HKLM\\Software\\x /v y /d 1", "reg add HKLM"},
        {"& 'C:\\Tools\\backup.exe' --all; Get-Item .\\a.txt", std::nullopt},
        // cmd drops the quotes inside a word, and around one without blanks.
        {"n\"\"et stop WinDefend", "net stop WinDefend"},
        {"cmd /c \"shut\"\"down /s\"", "shutdown"},
        {"cmd /c n\"e\"t user guest pw", "net user guest"},
        {"cmd /c echo \"a\"\"b\" \"shut\" down", std::nullopt},
        {"cmd /c \"netsh\" advfirewall set allprofiles state off",
         "netsh advfirewall set allprofiles state off"},
        {"cmd /c echo \"net user\" \"bob\"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hard_blocked(c.text), c.fragment) << c.text;
    }
}

}  // namespace
}  // namespace hdb::system
