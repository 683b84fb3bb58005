// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Captions mark their access key with "&" ("&&" shows one "&"); GTK marks it with "_".
class AccessKey {
public:
    // "&&" -> "&", "&x" -> "_x", "_" -> "__"; a lone "&" at the end stays as it is.
    static std::string toMnemonic(const std::string &ampersandCaption);
    // The caption as shown, without its access key marks.
    static std::string shownText(const std::string &ampersandCaption);
};

} // namespace trelvane
