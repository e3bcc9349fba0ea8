// vantu_modelgen: writes the column-model archives the program ships, and the model fixtures of the tests.
//
//   vantu_modelgen <program folder>                 the archives "<name>.bin" of every shipped model
//   vantu_modelgen --fixtures <test-data folder>    the test fixtures "<fixture>.bin"
//
// The output is the same bytes on every run.  Exit status 0 on success, 1 with a message on standard error.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "ModelGenerator.h"

int main(int argc, char** argv) {
  try {
    const bool fixtures = argc == 3 && std::string(argv[1]) == "--fixtures";
    if (!fixtures && argc != 2) {
      std::cerr << "usage: vantu_modelgen <program folder> | --fixtures <test-data folder>\n";
      return 1;
    }
    const std::string folder = argv[argc - 1];
    std::filesystem::create_directories(folder);
    if (fixtures) {
      for (const modelgen::Fixture& fixture : modelgen::MakeFixtures()) modelgen::WriteFixture(folder, fixture);
    } else {
      for (const std::string& name : modelgen::ShippedModelNames()) {
        const modelgen::SyntheticModel model = modelgen::MakeShippedModel(name);
        modelgen::WriteZipArchive(folder + "/" + name + ".bin", {{name + ".json", modelgen::ModelJson(model)}});
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vantu_modelgen: " << e.what() << '\n';
    return 1;
  }
}
