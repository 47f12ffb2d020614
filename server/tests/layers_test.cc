// The server's layers (server/CMakeLists.txt): a source includes only from its own module or
// from a lower layer, and a target links only to targets of lower layers. Read from the
// sources themselves and from the link graph CMake wrote at configure time, so a new upward
// edge fails here, naming the file and its include or the target and its link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bilvaro {
namespace {

namespace fs = std::filesystem;

struct Module {
  std::string_view name;
  std::string_view layer;
  int rank;                                // lower ranks lie below higher ones
  std::string_view target;                 // the CMake target built from it
  std::vector<std::string_view> prefixes;  // paths below server/ that belong to it
};

// Lowest first. Modules of one rank are peers: neither uses the other. The first module
// with a matching prefix takes a path, so auth/service* goes to the service, not the owners.
const std::vector<Module>& modules() {
  static const std::vector<Module> table = {
      {"util", "util", 0, "bilvaro_util", {"util/"}},
      {"store", "store", 1, "bilvaro_store", {"store/"}},
      {"fx", "domain owners", 2, "bilvaro_fx", {"fx/"}},
      {"auth service", "answering layers", 7, "bilvaro_auth_service", {"auth/service"}},
      {"auth", "domain owners", 3, "bilvaro_auth", {"auth/"}},
      {"ledger", "domain owners", 4, "bilvaro_ledger", {"ledger/"}},
      {"jobs", "jobs", 5, "bilvaro_jobs", {"jobs/"}},
      {"http message",
       "HTTP message values",
       6,
       "bilvaro_http_message",
       {"http/message.", "http/encoding."}},
      {"api", "answering layers", 7, "bilvaro_api", {"api/"}},
      {"http", "HTTP server", 8, "bilvaro_http", {"http/"}},
      {"router", "program", 9, "bilvaro_router", {"routes/"}},
      {"program", "program", 10, "bilvaro-server", {"main.cc", "cli/"}},
  };
  return table;
}

const Module* module_of_path(std::string_view path) {
  for (const auto& m : modules()) {
    for (auto prefix : m.prefixes) {
      if (path.substr(0, prefix.size()) == prefix) return &m;
    }
  }
  return nullptr;
}

const Module* module_of_target(std::string_view target) {
  for (const auto& m : modules()) {
    if (m.target == target) return &m;
  }
  return nullptr;
}

// Whether `from` may use `to`: its own module, or one of a lower layer.
bool may_use(const Module& from, const Module& to) { return &from == &to || to.rank < from.rank; }

std::string describe(const Module& m) {
  return std::string(m.name) + ", " + std::string(m.layer) + " layer";
}

const fs::path kServer = BILVARO_SERVER_SOURCE;

// Tests and fuzz targets stand above every layer; the service tests hold no C++.
bool outside_layers(std::string_view path) {
  return path.starts_with("tests/") || path.starts_with("fuzz/");
}

// A quoted include resolves against the source root (the include directory) or the
// including file's folder; nullopt when it is neither, as for a header generated into the
// build. The path is the file's below the root, with '/' between its parts.
std::optional<std::string> resolve(const fs::path& root, const fs::path& file,
                                   const std::string& include) {
  for (const auto& base : {root, file.parent_path()}) {
    fs::path candidate = (base / include).lexically_normal();
    if (fs::is_regular_file(candidate)) return candidate.lexically_relative(root).generic_string();
  }
  return std::nullopt;
}

// The faults of the sources below `root`: files in no layer and includes from a layer above.
std::vector<std::string> include_faults(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cc" && ext != ".h")) continue;
    std::string path = entry.path().lexically_relative(root).generic_string();
    if (outside_layers(path)) continue;
    const Module* own = module_of_path(path);
    if (!own) {
      faults.push_back(path + " belongs to no layer");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      auto included = resolve(root, entry.path(), m[1].str());
      if (!included || outside_layers(*included)) continue;
      const Module* other = module_of_path(*included);
      if (other && !may_use(*own, *other)) {
        faults.push_back(path + ":" + std::to_string(number) + " (" + describe(*own) +
                         ") includes \"" + m[1].str() + "\" (" + describe(*other) + ")");
      }
    }
  }
  return faults;
}

struct Target {
  std::string name;
  std::vector<std::string> sources;
  std::vector<std::string> links;
};

std::vector<Target> read_graph(const fs::path& file) {
  std::vector<Target> targets;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    auto space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string kind = line.substr(0, space), value = line.substr(space + 1);
    if (kind == "target") {
      targets.push_back({value, {}, {}});
    } else if (!targets.empty() && kind == "source") {
      targets.back().sources.push_back(value);
    } else if (!targets.empty() && kind == "link") {
      targets.back().links.push_back(value);
    }
  }
  return targets;
}

// The faults of the link graph: targets and sources in no layer or in another module's
// target, links to a layer above, and a module whose target is missing.
std::vector<std::string> link_faults(const std::vector<Target>& graph) {
  std::vector<std::string> faults;
  std::set<std::string_view> seen;
  for (const auto& t : graph) {
    const Module* own = module_of_target(t.name);
    if (!own) {
      faults.push_back("target " + t.name + " belongs to no layer");
      continue;
    }
    seen.insert(own->target);
    for (const auto& source : t.sources) {
      std::string path = fs::path(source).is_absolute()
                             ? fs::path(source).lexically_relative(kServer).generic_string()
                             : source;
      const Module* m = module_of_path(path);
      if (m != own) {
        faults.push_back("target " + t.name + " (" + describe(*own) + ") builds " + path +
                         (m ? " of " + describe(*m) : std::string(", which belongs to no layer")));
      }
    }
    for (const auto& link : t.links) {
      const Module* other = module_of_target(link);
      if (!other) {
        if (link.starts_with("bilvaro")) {
          faults.push_back("target " + t.name + " links " + link + ", which has no layer");
        }
        continue;
      }
      if (!may_use(*own, *other) || other == own) {
        faults.push_back("target " + t.name + " (" + describe(*own) + ") links " + link + " (" +
                         describe(*other) + ")");
      }
    }
  }
  for (const auto& m : modules()) {
    if (!seen.contains(m.target)) {
      faults.push_back("the link graph holds no target " + std::string(m.target));
    }
  }
  return faults;
}

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += "  " + l + "\n";
  return text;
}

TEST(Layers, NoSourceIncludesFromALayerAboveItsOwn) {
  ASSERT_TRUE(fs::is_directory(kServer / "util")) << kServer;
  auto faults = include_faults(kServer);
  EXPECT_TRUE(faults.empty()) << join(faults);
}

TEST(Layers, NoTargetLinksToALayerAboveItsOwn) {
  auto graph = read_graph(BILVARO_LAYER_GRAPH);
  ASSERT_FALSE(graph.empty()) << "no link graph at " << BILVARO_LAYER_GRAPH;
  auto faults = link_faults(graph);
  EXPECT_TRUE(faults.empty()) << join(faults);
}

// The checks themselves, on a small tree and graph with faults of each kind: each is
// found and named, and nothing else is.
TEST(Layers, TheChecksNameEachUpwardEdge) {
  fs::path root = fs::temp_directory_path() / ("bilvaro-layers-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  write("util/result.h", "");
  write("api/api.h", "#include \"ledger/household.h\"\n");
  write("auth/service.h", "#include \"auth/tokens.h\"\n#include \"http/message.h\"\n");
  write("auth/tokens.h", "#include \"service.h\"\n");
  write("http/message.h", "#include \"../util/result.h\"\n");
  write("ledger/household.h", "#include \"util/result.h\"\n#include \"generated.h\"\n");
  write("ledger/entries.cc", "#include <vector>\n\n  #  include \"api/api.h\"\n");
  write("api/peer.cc", "#include \"auth/service.h\"\n");
  write("tests/any_test.cc", "#include \"api/api.h\"\n");
  write("stray/file.h", "");
  auto faults = include_faults(root);
  fs::remove_all(root);
  EXPECT_EQ(std::set<std::string>(faults.begin(), faults.end()),
            (std::set<std::string>{
                "ledger/entries.cc:3 (ledger, domain owners layer) includes \"api/api.h\" (api, "
                "answering layers layer)",
                "auth/tokens.h:1 (auth, domain owners layer) includes \"service.h\" (auth "
                "service, answering layers layer)",
                "api/peer.cc:1 (api, answering layers layer) includes \"auth/service.h\" (auth "
                "service, answering layers layer)",
                "stray/file.h belongs to no layer",
            }));

  std::vector<Target> graph;
  for (const auto& m : modules()) {
    if (m.target != "bilvaro-server") graph.push_back({std::string(m.target), {}, {}});
  }
  graph[0].sources = {"util/text.cc", "ledger/entries.cc", "stray.cc"};
  graph[1].links = {"bilvaro_util", "bilvaro_api", "OpenSSL::Crypto"};
  graph[2].links = {"bilvaro_store", "bilvaro_extra"};
  graph.push_back({"bilvaro_extra", {}, {}});
  auto links = link_faults(graph);
  EXPECT_EQ(std::set<std::string>(links.begin(), links.end()),
            (std::set<std::string>{
                "target bilvaro_util (util, util layer) builds ledger/entries.cc of ledger, "
                "domain owners layer",
                "target bilvaro_util (util, util layer) builds stray.cc, which belongs to no layer",
                "target bilvaro_store (store, store layer) links bilvaro_api (api, answering "
                "layers layer)",
                "target bilvaro_fx links bilvaro_extra, which has no layer",
                "target bilvaro_extra belongs to no layer",
                "the link graph holds no target bilvaro-server",
            }));
}

}  // namespace
}  // namespace bilvaro
