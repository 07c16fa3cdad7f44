// A table indexed from 1 in each of its N dimensions, created with fixed sizes and one
// initial value for every element.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <utility>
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

  // The elements whose leading indices are idx (fewer than N of them), in storage order: row m
  // of a table (m, l), the block of material m or the replicates of cell (m, l) in a table
  // (m, l, k). Indexing the span is bounds-checked where the library's assertions are on (the
  // sanitizer build), as the leading indices are here.
  template <class... I>
    requires(sizeof...(I) >= 1 && sizeof...(I) < N)
  std::span<T> slice(I... idx) {
    const auto [first, count] = sliceBounds<sizeof...(I)>({static_cast<int>(idx)...});
    return std::span<T>(data_).subspan(first, count);
  }
  template <class... I>
    requires(sizeof...(I) >= 1 && sizeof...(I) < N)
  std::span<const T> slice(I... idx) const {
    const auto [first, count] = sliceBounds<sizeof...(I)>({static_cast<int>(idx)...});
    return std::span<const T>(data_).subspan(first, count);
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
  // The first element and the number of elements of a slice with leading indices idx.
  template <int K>
  std::pair<size_t, size_t> sliceBounds(std::array<int, K> idx) const {
    size_t off = 0;
    for (int i = 0; i < K; ++i) {
      assert(idx[i] >= 1 && idx[i] <= dims_[i]);
      off = off * static_cast<size_t>(dims_[i]) + static_cast<size_t>(idx[i] - 1);
    }
    size_t count = 1;
    for (int i = K; i < N; ++i) count *= static_cast<size_t>(dims_[i]);
    return {off * count, count};
  }
  std::array<int, N> dims_;
  std::vector<T> data_;
};

}  // namespace ils
