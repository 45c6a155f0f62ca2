// mg-depcheck <source root> <modules.txt>: prints every include that crosses the module
// graph, as file:line: what, and exits 1 if there is one.
#include <fstream>
#include <iostream>
#include <sstream>

#include "DepCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mg-depcheck <source root> <modules.txt>\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << argv[2] << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    depcheck::Graph graph;
    std::string error;
    if (!depcheck::ReadGraph(text.str(), graph, error)) {
        std::cerr << argv[2] << ": " << error << "\n";
        return 2;
    }
    const auto problems = depcheck::Check(argv[1], graph);
    for (const auto& p : problems) std::cerr << "src/" << p.file << ":" << p.line << ": " << p.what << "\n";
    if (!problems.empty()) {
        std::cerr << problems.size() << " include(s) cross the module graph of " << argv[2] << "\n";
        return 1;
    }
    std::cout << "every include follows " << argv[2] << "\n";
    return 0;
}
