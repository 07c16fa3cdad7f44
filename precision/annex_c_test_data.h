// The three worked examples of ISO 5725-2:2019 Annex C (the same data as Annex B of
// ISO 5725-2:1994), as the standard's Form A prints them, for the tests: results[lab][level],
// an empty list where a cell has no result. Laboratories are numbered from 1 as in the
// standard.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "precision/result_table.h"

namespace ils::precision::testdata {

using Results = std::vector<std::vector<std::vector<double>>>;  // [laboratory][level][result]

// C.1 (1994: B.1), sulfur content of coal in % (m/m), Table C.1: 8 laboratories, 4 levels,
// three results a cell except laboratory 1 (four) and laboratory 5 (five, four at level 2).
inline const Results kSulfurInCoal = {
    {{0.71, 0.71, 0.70, 0.71}, {1.20, 1.18, 1.23, 1.21}, {1.68, 1.70, 1.68, 1.69}, {3.26, 3.26, 3.20, 3.24}},
    {{0.69, 0.67, 0.68}, {1.22, 1.21, 1.22}, {1.64, 1.64, 1.65}, {3.20, 3.20, 3.20}},
    {{0.66, 0.65, 0.69}, {1.28, 1.31, 1.30}, {1.61, 1.61, 1.62}, {3.37, 3.36, 3.38}},
    {{0.67, 0.65, 0.66}, {1.23, 1.18, 1.20}, {1.68, 1.66, 1.66}, {3.16, 3.22, 3.23}},
    {{0.70, 0.69, 0.66, 0.71, 0.69}, {1.31, 1.22, 1.22, 1.24}, {1.64, 1.67, 1.60, 1.66, 1.68},
     {3.20, 3.19, 3.18, 3.27, 3.24}},
    {{0.73, 0.74, 0.73}, {1.39, 1.36, 1.37}, {1.70, 1.73, 1.73}, {3.27, 3.31, 3.29}},
    {{0.71, 0.71, 0.69}, {1.20, 1.26, 1.26}, {1.69, 1.70, 1.68}, {3.27, 3.24, 3.23}},
    {{0.70, 0.65, 0.68}, {1.24, 1.22, 1.30}, {1.67, 1.68, 1.67}, {3.25, 3.26, 3.26}},
};

// C.2 (1994: B.2), softening point of pitch in degrees Celsius, Table C.7: 16 laboratories,
// 4 levels, two results a cell; laboratory 8 has no result at level 1 and laboratory 5 one
// at level 2, which the panel discarded (C.2.1.4).
inline const Results kSofteningPoint = {
    {{91.0, 89.6}, {97.0, 97.2}, {96.5, 97.0}, {104.0, 104.0}},
    {{89.7, 89.8}, {98.5, 97.2}, {97.2, 97.0}, {102.6, 103.6}},
    {{88.0, 87.5}, {97.8, 94.5}, {94.2, 95.8}, {103.0, 99.5}},
    {{89.2, 88.5}, {96.8, 97.5}, {96.0, 98.0}, {102.5, 103.5}},
    {{89.0, 90.0}, {97.2}, {98.2, 98.5}, {101.0, 100.2}},
    {{88.5, 90.5}, {97.8, 97.2}, {99.5, 103.2}, {102.2, 102.0}},
    {{88.9, 88.2}, {96.6, 97.5}, {98.2, 99.0}, {102.8, 102.2}},
    {{}, {96.0, 97.5}, {98.4, 97.4}, {102.6, 103.9}},
    {{90.1, 88.4}, {95.5, 96.8}, {98.2, 96.7}, {102.8, 102.0}},
    {{86.0, 85.8}, {95.2, 95.0}, {94.8, 93.0}, {99.8, 100.8}},
    {{87.6, 84.4}, {93.2, 93.4}, {93.6, 93.9}, {98.2, 97.8}},
    {{88.2, 87.4}, {95.8, 95.4}, {95.8, 95.4}, {101.7, 101.2}},
    {{91.0, 90.4}, {98.2, 99.5}, {98.0, 97.0}, {104.5, 105.6}},
    {{87.5, 87.8}, {97.0, 95.5}, {97.1, 96.6}, {105.2, 101.8}},
    {{87.5, 87.6}, {95.0, 95.2}, {97.8, 99.2}, {101.5, 100.9}},
    {{88.8, 85.0}, {95.0, 93.2}, {97.2, 97.8}, {99.5, 99.8}},
};

// C.3 (1994: B.3), thermometric titration of creosote oil in % (m/m), Table C.14: 9
// laboratories, 5 levels, two results a cell. The panel rejected laboratory 1 at every level
// and the cell of laboratory 6 at level 5 (C.3.5).
inline const Results kCreosoteOil = {
    {{4.44, 4.39}, {9.34, 9.34}, {17.40, 16.90}, {19.23, 19.23}, {24.28, 24.00}},
    {{4.03, 4.23}, {8.42, 8.33}, {14.42, 14.50}, {16.06, 16.22}, {20.40, 19.91}},
    {{3.70, 3.70}, {7.60, 7.40}, {13.60, 13.60}, {14.50, 15.10}, {19.30, 19.70}},
    {{4.10, 4.10}, {8.93, 8.80}, {14.60, 14.20}, {15.60, 15.50}, {20.30, 20.30}},
    {{3.97, 4.04}, {7.89, 8.12}, {13.73, 13.92}, {15.54, 15.78}, {20.53, 20.88}},
    {{3.75, 4.03}, {8.76, 9.24}, {13.90, 14.06}, {16.42, 16.58}, {18.56, 16.58}},
    {{3.70, 3.80}, {8.00, 8.30}, {14.10, 14.20}, {14.90, 16.00}, {19.70, 20.50}},
    {{3.91, 3.90}, {8.04, 8.07}, {14.84, 14.84}, {15.41, 15.22}, {21.10, 20.78}},
    {{4.02, 4.07}, {8.44, 8.17}, {14.24, 14.10}, {15.14, 15.44}, {20.71, 21.66}},
};

// The long table of an example: laboratories "1", "2", ..., materials (levels) "1", "2", ...,
// replicates "1", "2", ...; one row a result, lines from 2 in laboratory order.
inline ResultTable tableOf(const Results& data, std::string title) {
  ResultTable t;
  t.title = std::move(title);
  t.source = "example.csv";
  size_t levels = 0, reps = 0;
  for (const auto& lab : data) {
    levels = std::max(levels, lab.size());
    for (const auto& cell : lab) reps = std::max(reps, cell.size());
  }
  for (size_t l = 0; l < data.size(); ++l) t.laboratories.push_back(std::to_string(l + 1));
  for (size_t m = 0; m < levels; ++m) t.materials.push_back(std::to_string(m + 1));
  for (size_t k = 0; k < reps; ++k) t.replicates.push_back(std::to_string(k + 1));
  uint32_t line = 2;
  for (size_t l = 0; l < data.size(); ++l)
    for (size_t m = 0; m < data[l].size(); ++m)
      for (size_t k = 0; k < data[l][m].size(); ++k)
        t.rows.push_back({static_cast<uint32_t>(l), static_cast<uint32_t>(m),
                          static_cast<uint32_t>(k), 0, data[l][m][k], line++});
  return t;
}

}  // namespace ils::precision::testdata
