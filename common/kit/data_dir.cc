#include "common/kit/data_dir.h"

#include "common/kit/prompts.h"

namespace ils {

std::string askDataDirectory(Console& con, std::string_view title, int titleCol) {
  con.clear();
  con.locate(2, titleCol);
  con.print(title);
  con.locate(4, 5);
  con.printLine("If you wish to to store and retrieve data files from a device or");
  con.printLine("directory other than the one that contains this program, please");
  con.printLine("enter the complete path (example: C:\\ILSWORK\\). <ENTER> alone");
  return readText(con, "retains the current directory for data storage: ");
}

}  // namespace ils
