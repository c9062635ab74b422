// Reads a catalog with the npm package mdb-reader and prints it as JSON:
//   {"password": ..., "tables": [names], "data": {name: {"columns": [{name, type}], "rows": [[...]]}}}
// Values keep their JSON types: null, strings (Text, Memo, Currency), numbers
// (Long, Double, Date/Time as milliseconds since 1970), booleans.
// Usage: node mdb_reader_dump.mjs <folder holding node_modules/mdb-reader> <catalog.mdb>
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [readerDir, file] = process.argv.slice(2);
if (!readerDir || !file) {
    console.error("usage: node mdb_reader_dump.mjs <reader folder> <catalog.mdb>");
    process.exit(2);
}
const entry = createRequire(resolve(readerDir, "index.js")).resolve("mdb-reader");
const { default: MDBReader } = await import(pathToFileURL(entry).href);

const reader = new MDBReader(readFileSync(file));
const result = { password: reader.getPassword(), tables: reader.getTableNames(), data: {} };
for (const name of result.tables) {
    const table = reader.getTable(name);
    const columns = table.getColumns().map((c) => ({ name: c.name, type: c.type }));
    const rows = table.getData().map((row) =>
        columns.map(({ name: column }) => {
            const value = row[column];
            return value instanceof Date ? value.getTime() : value;
        }),
    );
    result.data[name] = { columns, rows };
}
process.stdout.write(JSON.stringify(result));
