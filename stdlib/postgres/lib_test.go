package postgres

import (
	"fmt"
	"net"
	"net/url"
	"os"
	"reflect"
	"strings"
	"sync"
	"sync/atomic"
	"testing"
	"time"
)

// The tests that need a server read its connection string from
// VELORA_TEST_DATABASE_URL (scripts/with_postgres.sh starts one and sets it)
// and are skipped without it. The failures to connect need no server.
const urlVariable = "VELORA_TEST_DATABASE_URL"

func databaseURL(t *testing.T) string {
	t.Helper()
	u := os.Getenv(urlVariable)
	if u == "" {
		t.Skip(urlVariable + " não definida: teste com PostgreSQL ignorado")
	}
	return u
}

func connect(t *testing.T) *Connection {
	t.Helper()
	result := Connect(databaseURL(t))
	if !result.Ok || result.Value == nil || result.Error != "" {
		t.Fatalf("Connect = %+v", result)
	}
	t.Cleanup(result.Value.Close)
	return result.Value
}

var tableCounter atomic.Int64

// newTable creates a table with a name of its own, dropped at the end of the
// test, and returns the name.
func newTable(t *testing.T, c *Connection, columns string) string {
	t.Helper()
	name := fmt.Sprintf("velora_test_%d_%d", os.Getpid(), tableCounter.Add(1))
	if got := c.Exec("CREATE TABLE " + name + " (" + columns + ")"); got != (ExecResult{Ok: true}) {
		t.Fatalf("CREATE TABLE = %+v", got)
	}
	t.Cleanup(func() { c.Exec("DROP TABLE IF EXISTS " + name) })
	return name
}

// setTimeout replaces a time-out for one test.
func setTimeout(t *testing.T, variable *time.Duration, value time.Duration) {
	old := *variable
	*variable = value
	t.Cleanup(func() { *variable = old })
}

// freePort is a loopback port on which nothing listens.
func freePort(t *testing.T) int {
	t.Helper()
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	port := l.Addr().(*net.TCPAddr).Port
	l.Close()
	return port
}

func TestLimitsAndTimeouts(t *testing.T) {
	if pingTimeout != 5*time.Second || statementTimeout != 10*time.Second {
		t.Fatalf("ping %v, statements %v; want 5s and 10s", pingTimeout, statementTimeout)
	}
	if maxOpenConns != 10 || maxIdleConns != 5 || connMaxLifetime != 30*time.Minute || maxRows != 10000 {
		t.Fatalf("pool %d/%d/%v, rows %d", maxOpenConns, maxIdleConns, connMaxLifetime, maxRows)
	}
}

func TestConnectFailures(t *testing.T) {
	port := freePort(t)
	cases := []struct {
		name, url, want string
	}{
		{"bad port in URL", "postgres://ana:s3cret@db.example:bad/app",
			`cannot parse connection string: failed to parse as URL (invalid port ":bad" after host)`},
		// The driver's own masking leaves "s3" of this password in its text.
		{"password with colon in bad URL", "postgres://ana:s3:cret@db.example:bad/app",
			`cannot parse connection string: failed to parse as URL (invalid port ":bad" after host)`},
		{"bad escape in password", "postgres://ana:s3%zzcret@db.example/app",
			`cannot parse connection string: failed to parse as URL (invalid URL escape)`},
		{"bad port in key/value pairs", "host=db.example port=abc password=s3cret",
			`cannot parse connection string: invalid port (strconv.ParseUint: parsing "abc": invalid syntax)`},
		{"unterminated quote", "host=db.example password='s3cret",
			`cannot parse connection string: failed to parse as keyword/value (unterminated quoted string in connection info string)`},
		{"reason without cause", "postgres://ana:s3cret@127.0.0.1/app?target_session_attrs=zz",
			`cannot parse connection string: unknown target_session_attrs value: zz`},
		{"nothing listening", fmt.Sprintf("postgres://ana:s3cret@127.0.0.1:%d/app?sslmode=disable", port),
			fmt.Sprintf("failed to connect to `user=ana database=app`: 127.0.0.1:%d (127.0.0.1): dial error: dial tcp 127.0.0.1:%d: connect: connection refused", port, port)},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got := Connect(c.url)
			if got != (ConnectResult{Error: c.want}) {
				t.Fatalf("Connect = %+v\nwant error %q", got, c.want)
			}
			for _, secret := range []string{"s3cret", "s3:", "zzc"} {
				if strings.Contains(got.Error, secret) {
					t.Fatalf("message shows the password: %q", got.Error)
				}
			}
		})
	}
}

func TestConnectPingTimeout(t *testing.T) {
	// A server that accepts connections and never answers.
	l, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		t.Fatal(err)
	}
	defer l.Close()
	var accepted []net.Conn
	var mu sync.Mutex
	go func() {
		for {
			conn, err := l.Accept()
			if err != nil {
				return
			}
			mu.Lock()
			accepted = append(accepted, conn)
			mu.Unlock()
		}
	}()
	defer func() {
		mu.Lock()
		defer mu.Unlock()
		for _, conn := range accepted {
			conn.Close()
		}
	}()

	setTimeout(t, &pingTimeout, 300*time.Millisecond)
	port := l.Addr().(*net.TCPAddr).Port
	start := time.Now()
	got := Connect(fmt.Sprintf("postgres://ana:s3cret@127.0.0.1:%d/app?sslmode=disable", port))
	elapsed := time.Since(start)
	want := fmt.Sprintf("failed to connect to `user=ana database=app`: 127.0.0.1:%d (127.0.0.1): failed to receive message: timeout: context deadline exceeded", port)
	if got != (ConnectResult{Error: want}) {
		t.Fatalf("Connect = %+v\nwant error %q", got, want)
	}
	if elapsed > 3*time.Second {
		t.Fatalf("Connect took %v with a 300ms ping time-out", elapsed)
	}
}

func TestConnectWrongPassword(t *testing.T) {
	u, err := url.Parse(databaseURL(t))
	if err != nil {
		t.Fatal(err)
	}
	u.User = url.UserPassword(u.User.Username(), "wrong-s3cret")
	got := Connect(u.String())
	want := fmt.Sprintf("failed to connect to `user=%s database=%s`: %s (%s): failed SASL auth: FATAL: password authentication failed for user %q (SQLSTATE 28P01)",
		u.User.Username(), strings.TrimPrefix(u.Path, "/"), u.Host, u.Hostname(), u.User.Username())
	if got != (ConnectResult{Error: want}) {
		t.Fatalf("Connect = %+v\nwant error %q", got, want)
	}
}

func TestArgumentsStayData(t *testing.T) {
	c := connect(t)
	table := newTable(t, c, "id serial PRIMARY KEY, name text NOT NULL, qty integer, price double precision, active boolean, note text")

	hostile := []string{
		`Robert'); DROP TABLE ` + table + `; --`,
		`"double" 'single' ; DROP TABLE ` + table,
		`$1 \' \\ -- /* */`,
	}
	for i, name := range hostile {
		got := c.Exec("INSERT INTO "+table+" (name, qty, price, active, note) VALUES ($1, $2, $3, $4, $5)",
			name, i+1, float64(i)+0.5, i%2 == 0, nil)
		if got != (ExecResult{Ok: true, Value: 1}) {
			t.Fatalf("INSERT %q = %+v", name, got)
		}
	}

	got := c.Query("SELECT id, name, qty, price, active, note FROM " + table + " ORDER BY id")
	want := QueryResult{Ok: true, Value: []map[string]any{
		{"id": int64(1), "name": hostile[0], "qty": int64(1), "price": 0.5, "active": true, "note": nil},
		{"id": int64(2), "name": hostile[1], "qty": int64(2), "price": 1.5, "active": false, "note": nil},
		{"id": int64(3), "name": hostile[2], "qty": int64(3), "price": 2.5, "active": true, "note": nil},
	}}
	if !reflect.DeepEqual(got, want) {
		t.Fatalf("SELECT = %#v\nwant %#v", got, want)
	}

	// The same texts as filter arguments match exactly their own row.
	for i, name := range hostile {
		got := c.Query("SELECT id FROM "+table+" WHERE name = $1", name)
		want := QueryResult{Ok: true, Value: []map[string]any{{"id": int64(i + 1)}}}
		if !reflect.DeepEqual(got, want) {
			t.Fatalf("WHERE name = %q: %#v", name, got)
		}
	}
	// SQL in an argument is a value of the parameter's type, never code.
	if got := c.Query("SELECT id FROM "+table+" WHERE id = $1", "1 OR 1=1"); got.Ok ||
		got.Error != `ERROR: invalid input syntax for type integer: "1 OR 1=1" (SQLSTATE 22P02)` {
		t.Fatalf("id = '1 OR 1=1': %+v", got)
	}
}

func TestValueTypes(t *testing.T) {
	c := connect(t)
	got := c.Query(`SELECT 7::int2 AS small, 8::int4 AS normal, 9::int8 AS big,
		1.25::float4 AS single, 2.5::float8 AS double, 12.50::numeric AS exact,
		'texto'::text AS txt, 'ab'::varchar AS chars, true AS yes, NULL AS nothing,
		'\x0102ff'::bytea AS raw, '{"a": 1}'::jsonb AS doc,
		'2024-01-02'::date AS day, '6b1c2a9e-0d2f-4c8e-9a55-3f3c0f0b9d11'::uuid AS id`)
	want := QueryResult{Ok: true, Value: []map[string]any{{
		"small": int64(7), "normal": int64(8), "big": int64(9),
		"single": 1.25, "double": 2.5, "exact": "12.50",
		"txt": "texto", "chars": "ab", "yes": true, "nothing": nil,
		"raw": []byte{1, 2, 0xff}, "doc": []byte(`{"a": 1}`),
		"day": time.Date(2024, 1, 2, 0, 0, 0, 0, time.UTC), "id": "6b1c2a9e-0d2f-4c8e-9a55-3f3c0f0b9d11",
	}}}
	if !reflect.DeepEqual(got, want) {
		t.Fatalf("got  %#v\nwant %#v", got, want)
	}

	stamp := c.Query("SELECT '2024-01-02 03:04:05.5+00'::timestamptz AS at")
	if !stamp.Ok || len(stamp.Value) != 1 {
		t.Fatalf("timestamptz: %+v", stamp)
	}
	at, ok := stamp.Value[0]["at"].(time.Time)
	if !ok || !at.Equal(time.Date(2024, 1, 2, 3, 4, 5, 5e8, time.UTC)) {
		t.Fatalf("timestamptz value %#v", stamp.Value[0]["at"])
	}
}

func TestQueryWithoutRowsGivesEmptyList(t *testing.T) {
	c := connect(t)
	got := c.Query("SELECT 1 AS one WHERE $1", false)
	if !got.Ok || got.Value == nil || len(got.Value) != 0 || got.Error != "" {
		t.Fatalf("Query = %#v, want Ok with an empty, non-nil list", got)
	}
}

func TestExecRowsAffected(t *testing.T) {
	c := connect(t)
	table := newTable(t, c, "n integer")
	cases := []struct {
		statement string
		args      []any
		want      int64
	}{
		{"INSERT INTO " + table + " SELECT g FROM generate_series(1, $1::int) g", []any{5}, 5},
		{"UPDATE " + table + " SET n = n * 10 WHERE n > $1", []any{2}, 3},
		{"DELETE FROM " + table + " WHERE n = $1", []any{30}, 1},
		{"DELETE FROM " + table + " WHERE n = $1", []any{30}, 0},
		{"UPDATE " + table + " SET n = n + 1", nil, 4},
		{"CREATE INDEX ON " + table + " (n)", nil, 0},
	}
	for _, c2 := range cases {
		if got := c.Exec(c2.statement, c2.args...); got != (ExecResult{Ok: true, Value: c2.want}) {
			t.Fatalf("%s %v = %+v, want %d rows", c2.statement, c2.args, got, c2.want)
		}
	}
	got := c.Query("SELECT n FROM " + table + " ORDER BY n")
	want := QueryResult{Ok: true, Value: []map[string]any{{"n": int64(2)}, {"n": int64(3)}, {"n": int64(41)}, {"n": int64(51)}}}
	if !reflect.DeepEqual(got, want) {
		t.Fatalf("rows after the changes: %#v", got)
	}
}

func TestStatementErrors(t *testing.T) {
	c := connect(t)
	table := newTable(t, c, "id integer PRIMARY KEY")
	if got := c.Exec("INSERT INTO "+table+" VALUES ($1)", 1); got != (ExecResult{Ok: true, Value: 1}) {
		t.Fatalf("INSERT = %+v", got)
	}
	cases := []struct {
		name      string
		statement string
		args      []any
		want      string
		wantExec  string // when Exec reports otherwise
	}{
		{"syntax", "SELEC 1", nil, `ERROR: syntax error at or near "SELEC" (SQLSTATE 42601)`, ""},
		{"missing table", "SELECT * FROM velora_missing_table", nil,
			`ERROR: relation "velora_missing_table" does not exist (SQLSTATE 42P01)`, ""},
		{"bad argument", "SELECT $1::int", []any{"abc"}, `ERROR: invalid input syntax for type integer: "abc" (SQLSTATE 22P02)`, ""},
		// Without arguments Exec sends the statement as it is, and the
		// server finds the parameter missing.
		{"missing argument", "SELECT $1::int", nil, "expected 1 arguments, got 0",
			`ERROR: there is no parameter $1 (SQLSTATE 42P02)`},
		{"extra argument", "SELECT 1", []any{2}, "expected 0 arguments, got 1", "mismatched param and argument count"},
		{"duplicate key", "INSERT INTO " + table + " VALUES ($1)", []any{1},
			`ERROR: duplicate key value violates unique constraint "` + table + `_pkey" (SQLSTATE 23505)`, ""},
		{"error while reading rows", "SELECT 1 / (3 - g) FROM generate_series(1, 5) g", nil,
			`ERROR: division by zero (SQLSTATE 22012)`, ""},
	}
	for _, tc := range cases {
		t.Run(tc.name, func(t *testing.T) {
			if got := c.Query(tc.statement, tc.args...); !reflect.DeepEqual(got, QueryResult{Error: tc.want}) {
				t.Errorf("Query = %#v\nwant error %q", got, tc.want)
			}
			wantExec := tc.want
			if tc.wantExec != "" {
				wantExec = tc.wantExec
			}
			if got := c.Exec(tc.statement, tc.args...); got != (ExecResult{Error: wantExec}) {
				t.Errorf("Exec = %+v\nwant error %q", got, wantExec)
			}
		})
	}
}

func TestRowLimit(t *testing.T) {
	c := connect(t)
	const message = "Limite de 10000 registros; use LIMIT e paginação"

	got := c.Query("SELECT g FROM generate_series(1, $1::int) g", 10000)
	if !got.Ok || len(got.Value) != 10000 || got.Value[9999]["g"] != int64(10000) {
		t.Fatalf("10000 rows: Ok %v, %d rows, error %q", got.Ok, len(got.Value), got.Error)
	}
	for _, n := range []int{10001, 20000} {
		if got := c.Query("SELECT g FROM generate_series(1, $1::int) g", n); !reflect.DeepEqual(got, QueryResult{Error: message}) {
			t.Fatalf("%d rows: Ok %v, %d rows, error %q", n, got.Ok, len(got.Value), got.Error)
		}
	}

	// A result of millions of rows, streamed by the server, fails as soon as
	// the limit is passed: the rest is not read.
	start := time.Now()
	got = c.Query("SELECT 1 FROM generate_series(1, 1000) a, generate_series(1, 1000) b, generate_series(1, 1000) c")
	if elapsed := time.Since(start); !reflect.DeepEqual(got, QueryResult{Error: message}) || elapsed > 3*time.Second {
		t.Fatalf("huge result: error %q after %v", got.Error, elapsed)
	}
	if got := c.Query("SELECT 42 AS answer"); !reflect.DeepEqual(got, QueryResult{Ok: true, Value: []map[string]any{{"answer": int64(42)}}}) {
		t.Fatalf("query after the limit: %#v", got)
	}
}

func TestStatementTimeout(t *testing.T) {
	c := connect(t)
	setTimeout(t, &statementTimeout, 200*time.Millisecond)
	const want = "timeout: context deadline exceeded"

	start := time.Now()
	if got := c.Query("SELECT pg_sleep(5)"); !reflect.DeepEqual(got, QueryResult{Error: want}) {
		t.Fatalf("Query = %#v", got)
	}
	if got := c.Exec("SELECT pg_sleep(5)"); got != (ExecResult{Error: want}) {
		t.Fatalf("Exec = %+v", got)
	}
	if elapsed := time.Since(start); elapsed > 3*time.Second {
		t.Fatalf("two time-outs of 200ms took %v", elapsed)
	}
	// Within the time-out, the same kind of statement succeeds.
	if got := c.Exec("SELECT pg_sleep(0.01)"); got != (ExecResult{Ok: true, Value: 1}) {
		t.Fatalf("short Exec = %+v", got)
	}
}

func TestPoolLimits(t *testing.T) {
	c := connect(t)
	var wg sync.WaitGroup
	errs := make(chan string, 15)
	for i := 0; i < 15; i++ {
		wg.Add(1)
		go func() {
			defer wg.Done()
			if got := c.Query("SELECT pg_sleep(0.3)"); !got.Ok {
				errs <- got.Error
			}
		}()
	}
	wg.Wait()
	close(errs)
	for e := range errs {
		t.Fatalf("concurrent query: %s", e)
	}
	stats := c.db.Stats()
	if stats.MaxOpenConnections != 10 {
		t.Errorf("MaxOpenConnections = %d, want 10", stats.MaxOpenConnections)
	}
	// 15 queries over at most 10 connections: some waited; at most 5 stay idle.
	if stats.WaitCount == 0 {
		t.Errorf("no query waited for a connection: %+v", stats)
	}
	if stats.Idle != 5 || stats.OpenConnections != 5 {
		t.Errorf("after the queries: %d open, %d idle; want 5 and 5", stats.OpenConnections, stats.Idle)
	}
}

func TestClose(t *testing.T) {
	result := Connect(databaseURL(t))
	if !result.Ok {
		t.Fatalf("Connect = %+v", result)
	}
	c := result.Value
	c.Close()
	if got := c.Query("SELECT 1"); !reflect.DeepEqual(got, QueryResult{Error: "sql: database is closed"}) {
		t.Fatalf("Query after Close = %#v", got)
	}
	if got := c.Exec("SELECT 1"); got != (ExecResult{Error: "sql: database is closed"}) {
		t.Fatalf("Exec after Close = %+v", got)
	}
}
