// A table indexed from 1 in each of its N dimensions, created with fixed sizes and one
// initial value for every element.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

namespace ils {

template <class T, int N>
class Table {
 public:
  Table() { dims_.fill(0); }
  Table(std::array<int, N> dims, const T& init) : dims_(dims) {
    size_t n = 1;
    for (int& d : dims_) {
      if (d < 0) d = 0;
      n *= static_cast<size_t>(d);
    }
    data_.assign(n, init);
  }

  template <class... I>
  T& operator()(I... idx) {
    return data_[offset({static_cast<int>(idx)...})];
  }
  template <class... I>
  const T& operator()(I... idx) const {
    return data_[offset({static_cast<int>(idx)...})];
  }

  int dim(int i) const { return dims_[i]; }
  bool empty() const { return data_.empty(); }
  void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }
  std::vector<T>& raw() { return data_; }
  bool operator==(const Table&) const = default;
  const std::vector<T>& raw() const { return data_; }

 private:
  size_t offset(std::array<int, N> idx) const {
    size_t off = 0;
    for (int i = 0; i < N; ++i) {
      assert(idx[i] >= 1 && idx[i] <= dims_[i]);
      off = off * static_cast<size_t>(dims_[i]) + static_cast<size_t>(idx[i] - 1);
    }
    return off;
  }
  std::array<int, N> dims_;
  std::vector<T> data_;
};

}  // namespace ils
