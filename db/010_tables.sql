/*
  010_tables.sql - sequences and tables.

  Conventions kept by every table:
  - id is a text key of 36 characters made by the program (a lower-case GUID)
    or, for rows the database makes itself, by the function new_key.
  - isactive defaults to 1, so rows inserted without it are live.
  - seq is numbered by the before-insert triggers of 040_triggers.sql from
    the sequence of its table whenever a new row arrives with 0 or null.
  - createdat is filled by the database where the program sends nothing.
  - Every column that holds money paid, received, owed, or a total of it is
    numeric(18,2), so that amounts and sums are exact. Quantities of points
    in K and costs per 1K are ratios and stay double precision.
  - Columns holding a day are timestamp, not date: the program writes every
    date property as a date-time literal, which a date column refuses. Day
    columns that the books compare or group by are cut to midnight by the
    triggers (see 040_triggers.sql).

  Foreign keys and indexes are in 020_keys_indexes.sql.
*/

create sequence seq_account;
create sequence seq_club;
create sequence seq_client;
create sequence seq_batch;
create sequence seq_sales;
create sequence seq_ticket_sale;
create sequence seq_plan_type;
create sequence seq_financial_forecast;
create sequence seq_financial;
create sequence seq_financial_recurrence;
create sequence seq_bank_statement_line;

/* ---------------------------------------------------------------- registers */

-- Holder of memberships and cards. Removal only sets isactive to 0.
create table account (
  id        varchar(36) not null,
  seq       integer,
  name      varchar(100),
  cpf       varchar(20),
  isactive  integer default 1 not null,
  constraint pk_account primary key (id)
);

-- Loyalty programme. clubtype: 0 airline, 1 bank.
-- restarttype: 0 not applicable, 1 never, 2 start of the year, 3 after 365 days.
-- validitymonths and bonusvaliditymonths: how long incoming points last (0:
-- they never expire); noexpirywithsub 1: they do not expire while a
-- subscription of the membership runs (see the lots in 030_procedures.sql).
create table club (
  id                   varchar(36) not null,
  seq                  integer,
  name                 varchar(100),
  clubtype             integer default 0,
  limitemissions       integer default 0,
  restarttype          integer default 0,
  isactive             integer default 1 not null,
  validitymonths       smallint default 0 not null,
  bonusvaliditymonths  smallint default 0 not null,
  noexpirywithsub      smallint default 0 not null,
  constraint pk_club primary key (id)
);

-- A market quote of the points of a club: what a thousand points fetch on a day,
-- in reais, as the user read it off buyers. One quote per club and day;
-- quotedat is cut to midnight by its triggers. Quotes are deleted for real.
create table club_quote (
  id        varchar(36) not null,
  clubid    varchar(36) not null,
  quotedat  timestamp not null,
  price     numeric(18,2) not null,
  createdat timestamp,
  constraint pk_club_quote primary key (id),
  constraint uq_club_quote unique (clubid, quotedat)
);

-- Membership: an account in a club. Deleted for real.
create table account_club (
  id         varchar(36) not null,
  accountid  varchar(36) not null,
  clubid     varchar(36) not null,
  signedat   timestamp,
  constraint pk_account_club primary key (id)
);

-- Plans that credit points on a schedule.
-- pointtype 1 = subscription (monthly), 3 = bonus (by interval).
create table aclub_signature_point (
  id             varchar(36) not null,
  accountclubid  varchar(36) not null,
  pointtype      smallint,
  quantity       double precision,
  cost           numeric(18,2),
  interval       varchar(100),
  historic       varchar(255),
  startsat       timestamp,
  endsat         timestamp,
  daypoint       smallint,
  accountcardid  varchar(36),
  constraint pk_aclub_signature_point primary key (id)
);

-- Scheduled credits of each plan, kept by the database from the plan
-- (see 030_procedures.sql for the rules). inventoryid links the credit
-- to the movement registered for it and is null while it is pending.
create table aclub_signature_point_dates (
  id                varchar(36) not null,
  signaturepointid  varchar(36) not null,
  createdat         timestamp not null,
  inventoryid       varchar(36),
  constraint pk_aclub_signature_point_dates primary key (id),
  constraint uq_aclub_signature_point_dates unique (signaturepointid, createdat)
);

-- Person to whom miles are sold.
create table client (
  id         varchar(36) not null,
  seq        integer,
  name       varchar(100),
  nickname   varchar(64),
  birthdate  timestamp,
  createdat  timestamp default current_timestamp,
  isactive   integer default 1 not null,
  constraint pk_client primary key (id)
);

/* ------------------------------------------------------------------- points */

-- Purchase (typeoperation 0) or transfer (1) of points. Never edited,
-- removal sets isactive to 0.
create table batch (
  id                   varchar(36) not null,
  accountclubid        varchar(36) not null,
  createdat            timestamp,
  historic             varchar(255),
  quantity             double precision,
  accountclubsourceid  varchar(36),
  bonusdestiny         double precision,
  bonussource          double precision,
  typeoperation        smallint,
  seq                  integer,
  isactive             smallint default 1 not null,
  constraint pk_batch primary key (id)
);

-- Payments of a purchase, or of the part bought in a transfer.
create table batch_payment (
  id             varchar(36) not null,
  batchid        varchar(36) not null,
  accountcardid  varchar(36),
  amount         numeric(18,2),
  installments   integer,
  planid         varchar(36),
  constraint pk_batch_payment primary key (id)
);

-- Ledger of points, one row per movement. movementday, totalquantity and
-- averagecost belong to the database (see 040_triggers.sql). Every active
-- movement above zero is a lot: expiresat is the day its points are lost
-- (null: never), and a loss that writes a lot off names it in lotid. lotleft,
-- uncovered, openexpiry and uncoveredat belong to the database too: what a
-- lot still holds, the K an outgoing movement took from no lot, and the two
-- keys that reach open lots and uncovered movements without reading the rest.
create table inventory (
  id                varchar(36) not null,
  accountclubid     varchar(36) not null,
  batchid           varchar(36),
  historic          varchar(1000),
  createdat         timestamp not null,
  movementday       timestamp,
  quantity          double precision default 0,
  cost              double precision default 0,
  totalcost         numeric(18,2) default 0,
  isactive          smallint default 1 not null,
  pointtype         smallint,
  passagercount     smallint default 0,
  signaturepointid  varchar(36),
  salesid           varchar(36),
  expiresat         date,
  lotid             varchar(36),
  lotleft           double precision default 0 not null,
  uncovered         double precision default 0 not null,
  openexpiry        date,
  uncoveredat       timestamp,
  constraint pk_inventory primary key (id)
);

-- The K an outgoing movement took from a lot (030_procedures.sql, the lots).
-- usedat is the moment the walk made the use: the outgoing movement's for a
-- take, the lot's for uncovered K it paid back later; a walk from a moment
-- gives back the uses made from it on.
create table inventory_lot_use (
  id             varchar(36) not null,
  accountclubid  varchar(36) not null,
  outid          varchar(36) not null,
  lotid          varchar(36) not null,
  quantity       double precision not null,
  usedat         timestamp not null,
  constraint pk_inventory_lot_use primary key (id)
);

-- The running balance and average cost of a membership at the end of each
-- day it has active movements: the walk keeps them, and a movement's own
-- figures are worked out from the day before (030_procedures.sql).
create table inventory_day (
  accountclubid  varchar(36) not null,
  movementday    date not null,
  totalquantity  double precision not null,
  averagecost    double precision not null,
  constraint pk_inventory_day primary key (accountclubid, movementday)
    using descending index pk_inventory_day
);

-- Memberships a walk of the ledger has to walk again from a moment, and the
-- finished sales whose cost a walk changed, with the cost they had: both
-- live only as long as the writing transaction (030_procedures.sql).
create global temporary table inventory_follow_up (
  accountclubid  varchar(36) not null,
  from_ts        timestamp not null
) on commit delete rows;

create global temporary table sale_cost_change (
  salesid        varchar(36) not null,
  old_totalcost  numeric(18,2),
  constraint pk_sale_cost_change primary key (salesid)
) on commit delete rows;

/* -------------------------------------------------------------------- sales */

create table sales (
  id          varchar(36) not null,
  seq         integer,
  clientid    varchar(36),
  soldat      timestamp,
  finishedat  timestamp,
  totalcost   numeric(18,2),
  total       numeric(18,2),
  createdat   timestamp default current_timestamp,
  constraint pk_sales primary key (id)
);

create table sales_miles (
  id             varchar(36) not null,
  salesid        varchar(36) not null,
  quantity       double precision,
  cost           double precision,
  price          numeric(18,2),
  totalcost      numeric(18,2),
  profit         numeric(18,2),
  passagercount  smallint,
  accountclubid  varchar(36),
  constraint pk_sales_miles primary key (id)
);

create table sales_payment (
  id             varchar(36) not null,
  salesid        varchar(36) not null,
  amount         numeric(18,2),
  installments   smallint,
  daystopay      smallint,
  historic       varchar(255),
  planid         varchar(36),
  accountcardid  varchar(36),
  constraint pk_sales_payment primary key (id)
);

-- Header of a ticket sale. Items and payments of tickets are not stored.
create table ticket_sale (
  id        varchar(36) not null,
  seq       integer,
  clientid  varchar(36),
  soldat    timestamp,
  isactive  smallint default 1 not null,
  constraint pk_ticket_sale primary key (id)
);

/* ------------------------------------------------------------------ finance */

-- Chart of accounts. kind: 0 bank or cash, 1 revenue, 2 expense,
-- 3 other incomes, 4 other outgoings. seq is typed by the user, the
-- database numbers it only when it arrives as 0 or null.
create table plan_type (
  id            varchar(36) not null,
  seq           integer,
  name          varchar(100),
  kind          smallint default 0,
  iscashorbank  smallint default 0,
  isactive      smallint default 1 not null,
  constraint pk_plan_type primary key (id)
);

-- What the entries of an account did on a day, one row per account and day
-- with entries in financial. Written only by the database.
create table plan_balance_day (
  id                varchar(36) not null,
  planid            varchar(36) not null,
  factday           date not null,
  incoming          numeric(18,2) default 0 not null,
  outgoing          numeric(18,2) default 0 not null,
  constraint pk_plan_balance_day primary key (id),
  constraint uq_plan_balance_day unique (planid, factday)
);

-- The balance of an account after its last day with entries, and that day.
-- Written only by the database.
create table plan_balance_total (
  planid            varchar(36) not null,
  lastday           date not null,
  balance           numeric(18,2) default 0 not null,
  constraint pk_plan_balance_total primary key (planid)
);

-- Payables (direction 1) and receivables (direction 0), one row per
-- installment. status: 0 open, 1 paid, 2 cancelled.
-- closeid and splitid are keys shared by several rows, not references.
-- origincloseid: the close key of the payment that booked this forecast as
-- its difference; reversing that payment deletes the forecast.
create table financial_forecast (
  id                    varchar(36) not null,
  seq                   integer,
  direction             smallint,
  planid                varchar(36) not null,
  amount                numeric(18,2),
  dueat                 timestamp,
  status                smallint default 0,
  paidat                timestamp,
  installment           smallint,
  quantityinstallments  smallint,
  historic              varchar(1000),
  eventday              timestamp,
  batchpaymentid        varchar(36),
  invoicecardid         varchar(36),
  accountcardid         varchar(36),
  salespaymentid        varchar(36),
  closeid               varchar(36),
  splitid               varchar(36),
  createdat             timestamp default current_timestamp,
  origincloseid         varchar(36),
  pairid                varchar(36),
  constraint pk_financial_forecast primary key (id)
);

-- Entries on bank or cash accounts (direction 0 in, 1 out). Every change
-- here is followed by plan_balance.
create table financial (
  id         varchar(36) not null,
  seq        integer,
  direction  smallint,
  planid     varchar(36) not null,
  amount     numeric(18,2),
  paidat     timestamp,
  historic   varchar(1000),
  closeid    varchar(36),
  createdat  timestamp default current_timestamp,
  pairid     varchar(36),
  constraint pk_financial primary key (id)
);

-- Monthly recurrences. Months are texts YYYY-MM, the blank mask text
-- (four spaces, a dash, two spaces), an empty text or null mean no month.
create table financial_recurrence (
  id              varchar(36) not null,
  seq             integer,
  direction       smallint,
  planid          varchar(36),
  amount          numeric(18,2),
  dayrecurrence   smallint,
  historic        varchar(1000),
  validitystarts  varchar(10),
  validityends    varchar(10),
  appliedmonth    varchar(10),
  signatureid     varchar(36),
  accountcardid   varchar(36),
  isactive        smallint default 1 not null,
  createdat       timestamp default current_timestamp,
  constraint pk_financial_recurrence primary key (id)
);

/* -------------------------------------------------------------------- cards */

create table account_card (
  id           varchar(36) not null,
  accountid    varchar(36) not null,
  name         varchar(100),
  closeday     smallint,
  dueday       smallint,
  creditlimit  numeric(18,2),
  isactive     integer default 1 not null,
  constraint pk_account_card primary key (id)
);

-- One row per card and due month in which the card has forecasts, made by
-- the database. status: 0 open, 1 closed (the view also reports 2, future).
create table invoice_card (
  id             varchar(36) not null,
  accountcardid  varchar(36) not null,
  year_          integer not null,
  month_         integer not null,
  status         smallint default 0 not null,
  constraint pk_invoice_card primary key (id),
  constraint uq_invoice_card unique (accountcardid, year_, month_),
  constraint ck_invoice_card_month check (month_ between 1 and 12)
);

-- A bank statement (OFX) imported into a bank or cash account, and its
-- lines. A line is the bank's own record of a movement: the same file
-- imported again finds every line by its key and adds nothing. fitid is
-- compared byte for byte (octets), as the bank wrote it. closeid is the key
-- of the payment that settles the line; the database clears it when that
-- payment's entry is deleted (a reversal), so a line with a closeid is
-- settled and one without is pending unless ignored. lineno comes from
-- seq_bank_statement_line: the order of the imports, and of the file within
-- each. Days are date columns: only the import writes them, with typed
-- values.
create table bank_statement (
  id          varchar(36) not null,
  planid      varchar(36) not null,
  filename    varchar(255),
  bankid      varchar(40),
  acctid      varchar(40),
  dtstart     date,
  dtend       date,
  importedat  timestamp default current_timestamp,
  constraint pk_bank_statement primary key (id)
);

create table bank_statement_line (
  id           varchar(36) not null,
  statementid  varchar(36) not null,
  planid       varchar(36) not null,
  fitid        varchar(255) character set octets not null,
  postedat     date not null,
  amount       numeric(18,2) not null,
  occurrence   smallint default 1 not null,
  lineno       integer default 0 not null,
  name         varchar(255),
  memo         varchar(255),
  closeid      varchar(36),
  ignored      smallint default 0 not null,
  constraint pk_bank_statement_line primary key (id),
  constraint uq_bank_statement_line unique (planid, fitid, postedat, amount, occurrence)
);

/* -------------------------------------------------------------------- locks */

-- One row per account of the chart or membership whose running figures
-- (daily balances, ledger balance and average cost) a transaction is
-- writing: the program updates its row before the first write, so the
-- writers of one owner take turns. No screen edits these rows.
create table balance_lock (
  ownerid   varchar(36) not null,
  lockedat  timestamp,
  constraint pk_balance_lock primary key (ownerid)
);

/* ------------------------------------------------------------------- schema */

-- One row holding the version of this schema, written by the last file.
create table schema_version (
  version  integer not null
);
