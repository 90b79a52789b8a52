// Builds the printer table setup ships from its readable source:
//
//   make_printer_table <printers.txt> <output file>
//
// writes the 314 records of 91 bytes (INSTALL.DAT of the distribution,
// installed as DRUCKER.DAT; format of the source in data/printers/README.md);
// `--list <printers.txt>` prints each printer with its codes as setup's code
// editor shows them. A source the table cannot hold is refused with
// "file:line: what is wrong" and a non-zero exit code, and nothing is written.
#include <iostream>
#include <string>
#include <vector>

#include "tools/printer_source.h"

int main(int argc, char** argv) {
  return spx::tools::MakePrinterTable(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
}
