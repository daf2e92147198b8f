// The CSV engines an analyst would reach for instead of the review, timed on the same log: each
// reads the whole file and gives every value column's minimum, maximum and mean, as the review's
// summary and figures do.
//   node bench/engines.mjs FILE THREADS RUNS
// prints {"duckdb": [seconds...], "polars": [seconds...]}. Polars takes its threads from
// POLARS_MAX_THREADS when it loads, so the caller sets that too (scripts/bench).
import { DuckDBInstance } from '@duckdb/node-api';
import pl from 'nodejs-polars';

const [file, threads, runs] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];

// The log's header names its columns in Windows-1252 ("Temp(°F)"): read as Latin-1 (DuckDB), or
// with the odd byte replaced (polars); the values are ASCII either way.
async function duckdb() {
    const instance = await DuckDBInstance.create(':memory:', { threads: String(threads) });
    const connection = await instance.connect();
    const values = `COLUMNS(* EXCLUDE ("Date", "Time"))`;
    const start = performance.now();
    await connection.run(
        `SELECT count(*), min(${values}), max(${values}), avg(${values}) ` +
        `FROM read_csv('${file.replaceAll("'", "''")}', header = true, encoding = 'latin-1')`);
    return (performance.now() - start) / 1000;
}

function polars() {
    const start = performance.now();
    const frame = pl.readCSV(file, { hasHeader: true, encoding: 'utf8-lossy' });
    const values = pl.all().exclude(['Date', 'Time']);
    frame.select(values.min()).shape;
    frame.select(values.max()).shape;
    frame.select(values.mean()).shape;
    return (performance.now() - start) / 1000;
}

const result = { duckdb: [], polars: [] };
for (let run = 0; run < runs; ++run) result.duckdb.push(await duckdb());
for (let run = 0; run < runs; ++run) result.polars.push(polars());
console.log(JSON.stringify(result));
