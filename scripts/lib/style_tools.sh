# shellcheck shell=bash
# Sourced by the set-up and style-check scripts: the one clang-format and clang-tidy version
# the style check runs. Their output differs from version to version, so the tree is
# formatted and tidied by this one alone; another version is never asked.
moxel_clang_format=clang-format-14
moxel_clang_tidy=clang-tidy-14
