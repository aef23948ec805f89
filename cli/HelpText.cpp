#include "cli/HelpText.h"

#include "version/Version.h"

namespace zelbo::cli {

std::string HelpText() {
    return R"(Usage: zelbo-cli [OPTION]...
Write a table of random characters to standard output or to a file.
Each character is an exactly uniform, independent pick from the chosen
characters; every line ends in CR LF (LF with --lf).

Characters (without -d, -u, -l, -s or -S: the digits):
  -d, --digits              the digits 0 to 9
      --no-zero-one         ... without 0 and 1
  -u, --upper               the capitals A to Z
      --no-upper-o          ... without O
  -l, --lower               the small letters a to z
      --no-lower-l          ... without l
  -s, --symbols=CHARS       the symbol switches these characters belong to;
                            either bracket of ( ) < > [ ] { } adds the pair
  -S, --all-symbols         all 28 symbols !"#$%'()*+,-./:;<>?@[]^_{}|\
  -x, --exclude=CHARS       leave these characters out

Layout:
  -c, --cols=N              characters per line (default 1)
  -r, --rows=N              lines (default 1)
      --blank-every=N       a blank between groups of N characters
      --tab-every=N         a tab between groups of N characters
      --blank-line-every=N  an empty line between blocks of N lines
      --lf                  end lines with LF instead of CR LF

Output:
  -o, --output=FILE         write to FILE instead of standard output; FILE is
                            replaced only when the table is complete
  -f, --force               replace FILE if it exists
      --strength            print the table's strength on standard error

  -h, --help                print this help and exit
  -V, --version             print the version and exit

N is a whole number from 1 to 2147483647, with leading blanks and a sign
allowed, or $ and hexadecimal digits ($FF is 255).

Examples:
  zelbo-cli -d -u -l -c 16 -r 10          ten passwords of letters and digits
  zelbo-cli -c 25 -r 4 --blank-every=5    digits in groups of five
  zelbo-cli -u -c 12 --tab-every=4        capitals in groups of four, tabs between
  zelbo-cli -r 20 --blank-line-every=5    twenty lines in blocks of five
  zelbo-cli -l -c 8 -r 100 --lf -o codes.txt
                                          a file with LF line breaks
  zelbo-cli -S -x '"\' -c 20 --strength   symbols without " and \; bits on stderr

Exit status: 0 done (also when the reader of standard output stops early),
1 the output could not be written, 2 a wrong option or a rejected request.
)";
}

std::string VersionText() {
    return std::string("zelbo-cli ") + version::kFileVersion + "\n";
}

} // namespace zelbo::cli
