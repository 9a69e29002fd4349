/*
  Server objects the program calls. Prints one FAIL line per case whose
  actual value differs from the expected one, nothing when all hold.
*/

insert into account (id, seq, name, cpf) values ('a1', 0, 'Ana', '1');
insert into club (id, seq, name, clubtype, limitemissions, restarttype) values ('c-never', 0, 'Never', 0, 5, 1);
insert into club (id, seq, name, clubtype, limitemissions, restarttype) values ('c-year', 0, 'Year', 0, 5, 2);
insert into club (id, seq, name, clubtype, limitemissions, restarttype) values ('c-365', 0, 'Days', 0, 5, 3);
insert into account_club (id, accountid, clubid, signedat) values ('m-never', 'a1', 'c-never', '2020-01-01 00:00:00');
insert into account_club (id, accountid, clubid, signedat) values ('m-year', 'a1', 'c-year', '2020-01-01 00:00:00');
insert into account_club (id, accountid, clubid, signedat) values ('m-365', 'a1', 'c-365', '2020-01-01 00:00:00');

-- Points to sell, bought three years ago.
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
select 'i-in-' || ac.id, ac.id, 'Compra', dateadd(-3 year to current_timestamp), 10, 10, 1, 0 from account_club ac;
-- Sales two years ago and today, with their passengers, plus a reversed one.
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, passagercount)
select 'i-old-' || ac.id, ac.id, 'Venda', dateadd(-2 year to current_timestamp), -1, 10, 1, 6, 2 from account_club ac;
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, passagercount)
select 'i-new-' || ac.id, ac.id, 'Venda', current_timestamp, -1, 10, 1, 6, 3 from account_club ac;
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, passagercount)
select 'i-off-' || ac.id, ac.id, 'Venda', current_timestamp, -1, 10, 0, 6, 7 from account_club ac;

-- seq of new rows: 0 and null are numbered, a typed number is kept and skipped.
insert into client (id, seq, name) values ('cl-typed', 2, 'Typed');
insert into client (id, seq, name, createdat) values ('cl-zero', 0, 'Zero', null);
insert into client (id, name) values ('cl-null', 'Null');
-- An update-or-insert that updates keeps the number it sends.
update or insert into client (id, seq, name) values ('cl-zero', 7, 'Zero again') matching (id);

-- Chart accounts as the program writes them, never setting iscashorbank.
insert into plan_type (id, seq, name, kind, iscashorbank) values ('p-bank', 0, 'Banco', 0, 0);
insert into plan_type (id, seq, name, kind, iscashorbank) values ('p-exp', 0, 'Despesas', 2, 0);

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'padding 3 width 2' name, '03' expected,
           (select padleft from padding(3, 2)) actual from rdb$database
    union all
    select 'padding 12 width 2', '12', (select padleft from padding(12, 2)) from rdb$database
    union all
    select 'padding 123 width 2 keeps the number', '123', (select padleft from padding(123, 2)) from rdb$database
    union all
    select 'date_period 31 Jan gives 29 Feb', '2024-02-29 00:00:00',
           (select substring(cast(nextmonth as varchar(30)) from 1 for 19) from date_period(cast('2024-01-31' as timestamp))) from rdb$database
    union all
    select 'date_period 31 Mar gives 30 Apr', '2024-04-30 00:00:00',
           (select substring(cast(nextmonth as varchar(30)) from 1 for 19) from date_period(cast('2024-03-31' as timestamp))) from rdb$database
    union all
    select 'date_period 5 Dec gives 5 Jan', '2025-01-05 00:00:00',
           (select substring(cast(nextmonth as varchar(30)) from 1 for 19) from date_period(cast('2024-12-05' as timestamp))) from rdb$database
    union all
    select 'kind_to_str 0', 'Bancos', (select name from kind_to_str(0)) from rdb$database
    union all
    select 'kind_to_str 1', 'Receita', (select name from kind_to_str(1)) from rdb$database
    union all
    select 'kind_to_str 2', 'Despesa', (select name from kind_to_str(2)) from rdb$database
    union all
    select 'kind_to_str 3', 'Outras entradas', (select name from kind_to_str(3)) from rdb$database
    union all
    select 'kind_to_str 4', 'Outras saídas', (select name from kind_to_str(4)) from rdb$database
    union all
    select 'kind_to_str unknown is empty', '', (select name from kind_to_str(9)) from rdb$database
    union all
    select 'sp_sql_insert returns the generated seq', '2',
           (select cast(id as varchar(10)) from sp_sql_insert('insert into account (id, seq, name) values (''a-sql'', 0, ''Sql'')', 'seq')) from rdb$database
    union all
    select 'pass count, counting never restarts', '5',
           (select cast(passagercount as varchar(10)) from ACCOUNTCLUB_PASS_COUNT('m-never')) from rdb$database
    union all
    select 'pass count, restarts at the start of the year', '3',
           (select cast(passagercount as varchar(10)) from ACCOUNTCLUB_PASS_COUNT('m-year')) from rdb$database
    union all
    select 'pass count, last 365 days', '3',
           (select cast(passagercount as varchar(10)) from ACCOUNTCLUB_PASS_COUNT('m-365')) from rdb$database
    union all
    select 'pass count of an unknown membership', '0',
           (select cast(passagercount as varchar(10)) from ACCOUNTCLUB_PASS_COUNT('none')) from rdb$database
    union all
    select 'client seq typed is kept', '2', (select cast(seq as varchar(10)) from client where id = 'cl-typed') from rdb$database
    union all
    select 'client seq null numbered after 1, skipping the typed 2', '3',
           (select cast(seq as varchar(10)) from client where id = 'cl-null') from rdb$database
    union all
    select 'client seq sent by an update is kept', '7',
           (select cast(seq as varchar(10)) from client where id = 'cl-zero') from rdb$database
    union all
    select 'client createdat sent as null is filled', '0',
           (select cast(count(*) as varchar(10)) from client where createdat is null) from rdb$database
    union all
    select 'isactive defaults to 1', '1', (select cast(min(isactive) as varchar(10)) from client) from rdb$database
    union all
    select 'accounts of kind 0 are bank or cash accounts', 'p-bank',
           (select list(id) from plan_type where iscashorbank = 1) from rdb$database
    union all
    select 'one schema version row', '1', (select cast(count(*) as varchar(10)) from schema_version) from rdb$database
  ) c
 where c.expected is distinct from c.actual;
