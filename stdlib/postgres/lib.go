// Package postgres gives Velora programs a pooled PostgreSQL connection
// through Go's database/sql with the pgx driver. Failures are reported in the
// results, with the driver's message, instead of stopping the program.
//
// Statements and their arguments always travel separately: the arguments of
// Query and Exec are positional parameters ($1, $2 ...) handed to the driver,
// never pasted into the statement text.
package postgres

import (
	"context"
	"database/sql"
	"errors"
	"net/url"
	"strings"
	"time"

	"github.com/jackc/pgx/v5/pgconn"
	_ "github.com/jackc/pgx/v5/stdlib" // registers the driver name "pgx"
)

// Pool limits and time-outs.
const (
	maxOpenConns    = 10
	maxIdleConns    = 5
	connMaxLifetime = 30 * time.Minute
	maxRows         = 10000
	rowLimitMessage = "Limite de 10000 registros; use LIMIT e paginação"
)

// Time-outs of the ping in Connect and of each Query and Exec. Variables so
// that the package's tests can shorten them.
var (
	pingTimeout      = 5 * time.Second
	statementTimeout = 10 * time.Second
)

// Connection is a pool of database connections, safe for concurrent use.
type Connection struct {
	db *sql.DB
}

// ConnectResult is the outcome of Connect: on success Value is the open
// connection; on failure Value is nil and Error holds the message.
type ConnectResult struct {
	Ok    bool
	Value *Connection
	Error string
}

// QueryResult is the outcome of Query: one map per row, from column name to
// the driver's value (int64, float64, bool, string, []byte, time.Time or nil
// for NULL). On success the list is never nil, even without rows.
type QueryResult struct {
	Ok    bool
	Value []map[string]any
	Error string
}

// ExecResult is the outcome of Exec: Value is the number of rows affected.
type ExecResult struct {
	Ok    bool
	Value int64
	Error string
}

// Connect opens a pool for the connection string url (a postgres:// URL or
// keyword=value pairs) and checks that the server answers.
func Connect(url string) ConnectResult {
	db, err := sql.Open("pgx", url)
	if err != nil {
		return ConnectResult{Error: connectMessage(err)}
	}
	db.SetMaxOpenConns(maxOpenConns)
	db.SetMaxIdleConns(maxIdleConns)
	db.SetConnMaxLifetime(connMaxLifetime)

	ctx, cancel := context.WithTimeout(context.Background(), pingTimeout)
	defer cancel()
	if err := db.PingContext(ctx); err != nil {
		db.Close()
		return ConnectResult{Error: connectMessage(err)}
	}
	return ConnectResult{Ok: true, Value: &Connection{db: db}}
}

// Close closes the pool; connections in use are closed when released.
func (c *Connection) Close() {
	c.db.Close()
}

// Query runs statement with args as its positional parameters and returns
// every row. More than 10000 rows fail: large results must be paged.
func (c *Connection) Query(statement string, args ...any) QueryResult {
	ctx, cancel := context.WithTimeout(context.Background(), statementTimeout)
	defer cancel()

	rows, err := c.db.QueryContext(ctx, statement, args...)
	if err != nil {
		return QueryResult{Error: err.Error()}
	}
	defer rows.Close()

	columns, err := rows.Columns()
	if err != nil {
		return QueryResult{Error: err.Error()}
	}
	values := make([]any, len(columns))
	targets := make([]any, len(columns))
	for i := range values {
		targets[i] = &values[i]
	}

	list := []map[string]any{}
	for rows.Next() {
		if len(list) == maxRows {
			// Abandon the statement instead of letting Close read the
			// remaining rows from the server.
			cancel()
			return QueryResult{Error: rowLimitMessage}
		}
		if err := rows.Scan(targets...); err != nil {
			return QueryResult{Error: err.Error()}
		}
		row := make(map[string]any, len(columns))
		for i, name := range columns {
			row[name] = values[i]
		}
		list = append(list, row)
	}
	if err := rows.Err(); err != nil {
		return QueryResult{Error: err.Error()}
	}
	return QueryResult{Ok: true, Value: list}
}

// Exec runs statement with args as its positional parameters and returns the
// number of rows it affected.
func (c *Connection) Exec(statement string, args ...any) ExecResult {
	ctx, cancel := context.WithTimeout(context.Background(), statementTimeout)
	defer cancel()

	result, err := c.db.ExecContext(ctx, statement, args...)
	if err != nil {
		return ExecResult{Error: err.Error()}
	}
	affected, err := result.RowsAffected()
	if err != nil {
		return ExecResult{Error: err.Error()}
	}
	return ExecResult{Ok: true, Value: affected}
}

// connectMessage is the text of a failure to connect. The driver's message
// for a connection string it cannot parse quotes that string with the
// password masked, but its masking of a string that is not a valid URL can
// leave part of the password (one holding ":" or "@") in the text; such
// failures are reworded without the string. Other failures name at most the
// host, port, user and database and keep the driver's text.
func connectMessage(err error) string {
	var parseErr *pgconn.ParseConfigError
	if !errors.As(err, &parseErr) {
		return err.Error()
	}
	message := "cannot parse connection string"
	// The driver writes "cannot parse `<string>`: <reason>" or, with an
	// underlying cause, "cannot parse `<string>`: <reason> (<cause>)". The
	// reason is a fixed text of the driver; keep it and drop the string.
	text := parseErr.Error()
	if cause := parseErr.Unwrap(); cause != nil {
		text = strings.TrimSuffix(text, " ("+cause.Error()+")")
	}
	if at := strings.LastIndex(text, "`: "); strings.HasPrefix(text, "cannot parse `") && at >= 0 {
		message += ": " + text[at+len("`: "):]
	}
	if cause := causeMessage(parseErr.Unwrap()); cause != "" {
		message += " (" + cause + ")"
	}
	return message
}

// causeMessage is the text of the cause of a parse failure. The driver has
// already taken the URL parser's own message, which quotes the whole string,
// down to its reason; a bad escape still names the bytes after its "%", which
// may belong to the password, and is reduced to its kind.
func causeMessage(cause error) string {
	if cause == nil {
		return ""
	}
	var escapeErr url.EscapeError
	if errors.As(cause, &escapeErr) {
		return "invalid URL escape"
	}
	return cause.Error()
}
