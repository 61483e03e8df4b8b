#pragma once
// A plain transcription of the GPS route search, kept as the reference the fast search must
// match route for route: open and closed lists scanned linearly, the smallest f = g + h + weight
// taken with ties to the earliest list entry, every waypoint's g reset per search, the goal
// tested when expanded, no reopening. Costs are 64-bit (same values where 32 bits suffice).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/navigation/waypoint_graph.h"

namespace game::test {

class ReferenceRouteSearch {
 public:
  struct Ponto {
    Ponto* origem = nullptr;
    std::vector<Ponto*> Destinos;
    eng::Vec3 posicao{0, 0, 0};
    int peso = 0;
    int64_t gCost = 0;
    int64_t hCost = 0;
    int64_t fCost() const { return gCost + hCost + peso; }
  };

  explicit ReferenceRouteSearch(const std::vector<nav::WaypointGraph::Waypoint>& points) {
    pontos_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      pontos_[i].posicao = points[i].position;
      pontos_[i].peso = points[i].weight;
    }
    for (size_t i = 0; i < points.size(); ++i)
      for (int n : points[i].neighbours)
        if (n >= 0 && n < static_cast<int>(points.size()))
          pontos_[i].Destinos.push_back(&pontos_[static_cast<size_t>(n)]);
  }

  static int64_t CalcularDistancia(const Ponto& a, const Ponto& b) {
    return nav::truncatedCost(a.posicao, b.posicao);
  }

  static Ponto* MenorFCost(const std::vector<Ponto*>& list) {
    Ponto* best = list.front();
    for (Ponto* p : list)
      if (p->fCost() < best->fCost()) best = p;
    return best;
  }

  int FindNearestPoint(eng::Vec3 position) const {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < pontos_.size(); ++i) {
      const float d = nav::squaredDistance(position, pontos_[i].posicao);
      if (best < 0 || d < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = d;
      }
    }
    return best;
  }

  // Waypoint indices from start to destination; empty when unreachable.
  std::vector<int> FindRoute(int s, int d) {
    Ponto* start = &pontos_[static_cast<size_t>(s)];
    Ponto* dest = &pontos_[static_cast<size_t>(d)];
    std::vector<Ponto*> listaAberta{start}, listaFechada;
    for (Ponto& p : pontos_) {
      p.gCost = std::numeric_limits<int64_t>::max();
      p.origem = nullptr;
    }
    start->gCost = 0;
    start->hCost = CalcularDistancia(*start, *dest);
    auto contains = [](const std::vector<Ponto*>& l, const Ponto* p) {
      return std::find(l.begin(), l.end(), p) != l.end();
    };
    while (!listaAberta.empty()) {
      Ponto* c = MenorFCost(listaAberta);
      if (c == dest) {
        std::vector<int> route;
        for (Ponto* p = dest; p; p = p->origem)
          route.push_back(static_cast<int>(p - pontos_.data()));
        std::reverse(route.begin(), route.end());
        return route;
      }
      listaAberta.erase(std::find(listaAberta.begin(), listaAberta.end(), c));
      listaFechada.push_back(c);
      for (Ponto* n : c->Destinos) {
        if (contains(listaFechada, n)) continue;
        const int64_t g = c->gCost + CalcularDistancia(*c, *n);
        if (g < n->gCost) {
          n->origem = c;
          n->gCost = g;
          n->hCost = CalcularDistancia(*n, *dest);
          if (!contains(listaAberta, n)) listaAberta.push_back(n);
        }
      }
    }
    return {};
  }

 private:
  std::vector<Ponto> pontos_;
};

}  // namespace game::test
