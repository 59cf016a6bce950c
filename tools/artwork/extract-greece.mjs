// Cuts Greece and the coasts around it out of Natural Earth's 1:10m countries
// (world-atlas on npm) and writes two small GeoJSON files for the map drawer.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { feature } from "topojson-client";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const topo = JSON.parse(readFileSync(require.resolve("world-atlas/countries-10m.json"), "utf8"));
const countries = feature(topo, topo.objects.countries).features;

// Everything the map can show, in degrees; a little wider than the picture.
const view = { west: 18.0, east: 30.5, south: 33.8, north: 42.8 };
const greeceId = "300";
const neighbourIds = new Set(["008", "807", "100", "792"]); // AL, MK, BG, TR

const round = (v) => Math.round(v * 1e4) / 1e4;

// Sutherland-Hodgman against one edge of the view rectangle.
function clipEdge(ring, inside, cross) {
    const out = [];
    for (let i = 0; i < ring.length; i++) {
        const a = ring[i];
        const b = ring[(i + 1) % ring.length];
        const ain = inside(a);
        const bin = inside(b);
        if (ain) out.push(a);
        if (ain !== bin) out.push(cross(a, b));
    }
    return out;
}

function clipRing(ring) {
    const atX = (x) => (a, b) => [x, a[1] + ((b[1] - a[1]) * (x - a[0])) / (b[0] - a[0])];
    const atY = (y) => (a, b) => [a[0] + ((b[0] - a[0]) * (y - a[1])) / (b[1] - a[1]), y];
    let r = ring.slice(0, -1); // GeoJSON rings repeat their first point
    r = clipEdge(r, (p) => p[0] >= view.west, atX(view.west));
    r = clipEdge(r, (p) => p[0] <= view.east, atX(view.east));
    r = clipEdge(r, (p) => p[1] >= view.south, atY(view.south));
    r = clipEdge(r, (p) => p[1] <= view.north, atY(view.north));
    if (r.length < 3) return null;
    r = r.map(([x, y]) => [round(x), round(y)]);
    r.push(r[0]);
    return r;
}

function polygonsOf(geometry) {
    if (geometry.type === "Polygon") return [geometry.coordinates];
    if (geometry.type === "MultiPolygon") return geometry.coordinates;
    return [];
}

function clipped(f) {
    const polygons = [];
    for (const polygon of polygonsOf(f.geometry)) {
        const outer = clipRing(polygon[0]);
        if (!outer) continue; // wholly outside the view
        polygons.push([outer, ...polygon.slice(1).map(clipRing).filter((r) => r)]);
    }
    return polygons;
}

function collection(features) {
    return { type: "FeatureCollection", features };
}

function asFeature(f, polygons) {
    return {
        type: "Feature",
        properties: { id: f.id, name: f.properties.name },
        geometry: { type: "MultiPolygon", coordinates: polygons },
    };
}

const greece = countries.find((f) => f.id === greeceId);
const neighbours = countries.filter((f) => neighbourIds.has(f.id));

writeFileSync(
    join(here, "data", "greece.geojson"),
    JSON.stringify(collection([asFeature(greece, clipped(greece))])) + "\n",
);
writeFileSync(
    join(here, "data", "neighbours.geojson"),
    JSON.stringify(
        collection(neighbours.map((f) => asFeature(f, clipped(f))).filter((f) => f.geometry.coordinates.length)),
    ) + "\n",
);
console.log(`Greece: ${clipped(greece).length} polygons; neighbours: ${neighbours.map((f) => f.properties.name).join(", ")}`);
