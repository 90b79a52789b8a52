// SPINAXED, the text editor SPINAX calls for a faulty import file.
#include <map>
#include <string>

#include "spinaxed/app/spinaxed_app.h"

extern char** environ;

int main(int argc, char* argv[]) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  return spx::spinaxed::RunSpinaxed(argc, argv, env);
}
