// The exact split. Faces that can partner fall into families (a suit, an honour with its
// double), each searched on its own: the lowest face left must go into some meld or be left
// out, and a face whose partners are all gone can only meld with its own copies, so it is
// settled at once. That keeps the states to remember few.
#include "autoplay/heap_split.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "bar/meld_finders.h"

namespace autoplay {

struct HeapSplit::Family {
    std::vector<TILE_TYPE> faces;                // ascending
    std::vector<std::vector<size_t>> partners;  // other faces of the family it melds with
    std::vector<int> own;                        // copies of itself a meld takes (0: none)
    std::unordered_map<std::string, int> seen;
};

int HeapSplit::Search(Family& f, std::string& counts, size_t from) {
    // Faces that can only meld with themselves leave their remainder out.
    int settled = 0;
    for (bool again = true; again;) {
        again = false;
        for (size_t y = from; y < counts.size(); ++y) {
            if (counts[y] == 0) continue;
            bool alone = true;
            for (size_t p : f.partners[y]) alone = alone && counts[p] == 0;
            if (!alone) continue;
            settled += f.own[y] ? counts[y] % f.own[y] : counts[y];
            counts[y] = 0;
            again = true;
        }
    }
    size_t x = from;
    while (x < counts.size() && counts[x] == 0) ++x;
    if (x == counts.size()) return settled;
    if (auto it = f.seen.find(counts); it != f.seen.end()) return settled + it->second;
    auto after = [&](size_t other, int n) {
        std::string next = counts;
        next[x] = static_cast<char>(next[x] - n);
        if (other != x) --next[other];
        return Search(f, next, x);
    };
    int best = 1 + after(x, 1);  // one copy of x left out
    if (f.own[x] && counts[x] >= f.own[x]) best = std::min(best, after(x, f.own[x]));
    for (size_t p : f.partners[x])
        if (best > 0 && counts[p] > 0) best = std::min(best, after(p, 1));
    f.seen.emplace(counts, best);
    return settled + best;
}

int HeapSplit::LeftOut(const std::map<TILE_TYPE, int>& count) {
    std::vector<TILE_TYPE> distinct;
    for (auto& [face, n] : count)
        if (n > 0) distinct.push_back(face);
    std::vector<std::vector<size_t>> links(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        for (MATCH_TYPE kind : {MATCH_TYPE::CHI, MATCH_TYPE::PENG})
            for (TILE_TYPE p : melds::GetMatchType(kind, distinct[i], rules_)) {
                auto at = std::lower_bound(distinct.begin(), distinct.end(), p);
                const size_t j = static_cast<size_t>(at - distinct.begin());
                if (at != distinct.end() && *at == p && j != i && std::find(links[i].begin(), links[i].end(), j) == links[i].end())
                    links[i].push_back(j), links[j].push_back(i);
            }
    // Families: the faces joined by partner links.
    std::vector<int> family(distinct.size(), -1);
    int families = 0;
    for (size_t i = 0; i < distinct.size(); ++i) {
        if (family[i] >= 0) continue;
        std::vector<size_t> stack{i};
        family[i] = families;
        while (!stack.empty()) {
            const size_t k = stack.back();
            stack.pop_back();
            for (size_t j : links[k])
                if (family[j] < 0) family[j] = families, stack.push_back(j);
        }
        ++families;
    }
    int left = 0;
    for (int fam = 0; fam < families; ++fam) {
        Family f;
        std::vector<size_t> index(distinct.size(), 0);
        std::string counts;
        for (size_t i = 0; i < distinct.size(); ++i)
            if (family[i] == fam) {
                index[i] = f.faces.size();
                f.faces.push_back(distinct[i]);
                counts += static_cast<char>(std::min(count.at(distinct[i]), 120));
            }
        f.partners.resize(f.faces.size());
        for (size_t i = 0; i < distinct.size(); ++i)
            if (family[i] == fam)
                for (size_t j : links[i]) f.partners[index[i]].push_back(index[j]);
        for (TILE_TYPE face : f.faces)
            f.own.push_back(melds::Accepts(MATCH_TYPE::GANG, face) ? 2 : melds::Accepts(MATCH_TYPE::KEZI, face) ? 3 : 0);
        left += Search(f, counts, 0);
    }
    return left;
}

int HeapSplit::LeftOut(const std::vector<TILE_TYPE>& faces) {
    std::map<TILE_TYPE, int> count;
    for (TILE_TYPE face : faces) ++count[face];
    return LeftOut(count);
}

bool SplitsIntoMelds(const std::vector<TILE_TYPE>& faces, const Group_Rules& rules) {
    return HeapSplit(rules).LeftOut(faces) == 0;
}

}  // namespace autoplay
