// The world of a request function under test: the client's world (tn.conf in a temporary
// configuration folder, no supervisor from the environment, recorded back-off sleeps, known
// draws), an installation directory of its own under the same folder, and no TNPATH, HOME,
// TNJOBID or TNPGRPID from the test's own environment. The client API's process-wide settings
// start empty and are emptied again when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "api/TnClientSettings.h"
#include "core/TnString.h"
#include "support/TnClientWorld.h"
#include "support/TnFormTesting.h"
#include "support/TnSavedEnvironment.h"

class ApiWorld : public ClientWorld {
 protected:
  void SetUp() override {
    ClientWorld::SetUp();
    submission_.unsetAll();
    setenv("TN_DIR", folder_.at("install").c_str(), 1);
    resetSettings();
  }
  void TearDown() override {
    resetSettings();
    ClientWorld::TearDown();
  }

  static void resetSettings() {
    setSupervisorHost(TnString());
    setClientTimeout(0);
    setDumpName(TnString());
  }

  // A folder under the test's folder (made with its parents), and its path.
  std::string makeFolder(const std::string& relative) const {
    const std::string path = folder_.at(relative);
    std::filesystem::create_directories(path);
    return path;
  }
  // A job type folder holding a job.conf with the text, and the folder's path.
  std::string makeType(const std::string& parent, const std::string& name,
                       const std::string& jobConf) const {
    const std::string path = makeFolder(parent + "/" + name);
    folder_.write(parent + "/" + name + "/job.conf", jobConf);
    return path;
  }

 private:
  SavedEnvironment submission_{{"TNPATH", "HOME", "TNJOBID", "TNPGRPID"}};
};
