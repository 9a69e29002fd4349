/*
  Cash-flow views over a small book. Prints one FAIL line per case that
  does not hold. A state lists the periods as
  day:in/out=balance forecast in/out recurrence in/out.
*/

insert into plan_type (id, seq, name, kind, iscashorbank) values ('bank', 0, 'Banco', 0, 1);
insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Receitas', 1);
insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesas', 2);

create view check_flow (kind_, state) as
select 'monthly', (select list(x.s, ' ') from (select substring(cast(daybalance as varchar(10)) from 6 for 5) || ':'
         || incoming || '/' || outcoming || '=' || balance || ' f' || forecast_in || '/' || forecast_out
         || ' r' || recurrence_in || '/' || recurrence_out s from cash_flow_monthly order by daybalance) x)
  from rdb$database
union all
select 'tendays', (select list(x.s, ' ') from (select substring(cast(daybalance as varchar(10)) from 6 for 5) || ':'
         || incoming || '/' || outcoming || '=' || balance || ' f' || forecast_in || '/' || forecast_out
         || ' r' || recurrence_in || '/' || recurrence_out s from cash_flow_tendays order by daybalance) x)
  from rdb$database
union all
select 'daily', (select list(x.s, ' ') from (select substring(cast(daybalance as varchar(10)) from 6 for 5) || ':'
         || incoming || '/' || outcoming || '=' || balance || ' f' || forecast_in || '/' || forecast_out
         || ' r' || recurrence_in || '/' || recurrence_out s from cash_flow_daily order by daybalance) x)
  from rdb$database;

-- Entries: 100 in on 5 Jan, 30 out on 15 Jan, 10 in on 2 Feb.
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid) values ('e1', 0, 0, 'bank', 100, '2024-01-05 00:00:00', 'Venda', '');
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid) values ('e2', 0, 1, 'bank', 30, '2024-01-15 00:00:00', 'Conta', '');
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid) values ('e3', 0, 0, 'bank', 10, '2024-02-02 00:00:00', 'Pix', '');
-- Forecasts: open 40 out due 20 Feb and 5 in due 20 Feb, a paid one that does not count.
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, historic, eventday) values ('f1', 0, 1, 'exp', 40, '2024-02-20 00:00:00', 0, 'Aluguel', '2024-02-01 00:00:00');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, historic, eventday) values ('f2', 0, 0, 'rev', 5, '2024-02-20 00:00:00', 0, 'Juros', '2024-02-01 00:00:00');
insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, paidat, historic, eventday) values ('f3', 0, 1, 'exp', 99, '2024-01-20 00:00:00', 1, '2024-01-20 00:00:00', 'Pago', '2024-01-01 00:00:00');
-- Recurrences: 25 out on day 31 from January to March, January applied.
-- One never applied, in, from March to March. One inactive. One without
-- a last month (blank mask text).
insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, historic, validitystarts, validityends, appliedmonth)
values ('r1', 0, 1, 'exp', 25, 31, 'Assinatura', '2024-01', '2024-03', '2024-01');
insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, historic, validitystarts, validityends, appliedmonth)
values ('r2', 0, 0, 'rev', 8, 1, 'Aluguel recebido', '2024-03', '2024-03', '    -  ');
insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, historic, validitystarts, validityends, appliedmonth)
values ('r3', 0, 1, 'exp', 1000, 1, 'Desativada', '2024-01', '2024-12', null);
update financial_recurrence set isactive = 0 where id = 'r3';
insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, historic, validitystarts, validityends, appliedmonth)
values ('r4', 0, 1, 'exp', 500, 1, 'Sem fim', '2024-01', '    -  ', '');

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'monthly' name,
           '01-01:100.00/30.00=70.00 f0.00/0.00 r0.00/0.00 '
           || '02-01:10.00/0.00=80.00 f5.00/40.00 r0.00/25.00 '
           || '03-01:0.00/0.00=80.00 f0.00/0.00 r8.00/25.00' expected,
           (select state from check_flow where kind_ = 'monthly') actual from rdb$database
    union all
    select 'ten days',
           '01-01:100.00/0.00=100.00 f0.00/0.00 r0.00/0.00 '
           || '01-11:0.00/30.00=70.00 f0.00/0.00 r0.00/0.00 '
           || '02-01:10.00/0.00=80.00 f0.00/0.00 r0.00/0.00 '
           || '02-11:0.00/0.00=80.00 f5.00/40.00 r0.00/0.00 '
           || '02-21:0.00/0.00=80.00 f0.00/0.00 r0.00/25.00 '
           || '03-01:0.00/0.00=80.00 f0.00/0.00 r8.00/0.00 '
           || '03-21:0.00/0.00=80.00 f0.00/0.00 r0.00/25.00',
           (select state from check_flow where kind_ = 'tendays') from rdb$database
    union all
    select 'daily',
           '01-05:100.00/0.00=100.00 f0.00/0.00 r0.00/0.00 '
           || '01-15:0.00/30.00=70.00 f0.00/0.00 r0.00/0.00 '
           || '02-02:10.00/0.00=80.00 f0.00/0.00 r0.00/0.00 '
           || '02-20:0.00/0.00=80.00 f5.00/40.00 r0.00/0.00 '
           || '02-29:0.00/0.00=80.00 f0.00/0.00 r0.00/25.00 '
           || '03-01:0.00/0.00=80.00 f0.00/0.00 r8.00/0.00 '
           || '03-31:0.00/0.00=80.00 f0.00/0.00 r0.00/25.00',
           (select state from check_flow where kind_ = 'daily') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Marking March as applied removes the last expected month of r1.
update financial_recurrence set appliedmonth = '2024-03' where id = 'r1';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'after marking a month' name,
           '01-01:100.00/30.00=70.00 f0.00/0.00 r0.00/0.00 '
           || '02-01:10.00/0.00=80.00 f5.00/40.00 r0.00/0.00 '
           || '03-01:0.00/0.00=80.00 f0.00/0.00 r8.00/0.00' expected,
           (select state from check_flow where kind_ = 'monthly') actual from rdb$database
    union all
    -- The recurrence list of the program with its next day.
    select 'recurrence list, next day', '2024-04-30',
           (select cast(cast(d.nextmonth as date) as varchar(10))
              from financial_recurrence f
              inner join plan_type pc on pc.id = f.planid
              left join date_period(cast((iif(coalesce(f.appliedmonth, '    -') in ('    -', ''), f.validitystarts, f.appliedmonth)
                                          || '-' || f.dayrecurrence) as timestamp)) d on 1=1
             where f.id = 'r1') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- The entries are read from the daily figures of each account: a second
-- account on the same day, an entry moved to another day and one removed
-- are all followed.
insert into plan_type (id, seq, name, kind, iscashorbank) values ('bank2', 0, 'Caixa', 0, 1);
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid) values ('e4', 0, 0, 'bank2', 5, '2024-01-05 00:00:00', 'Deposito', '');
update financial set paidat = '2024-02-10 00:00:00' where id = 'e2';
delete from financial where id = 'e3';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'entries changed' name,
           '01-01:105.00/0.00=105.00 f0.00/0.00 r0.00/0.00 '
           || '02-01:0.00/30.00=75.00 f5.00/40.00 r0.00/0.00 '
           || '03-01:0.00/0.00=75.00 f0.00/0.00 r8.00/0.00' expected,
           (select state from check_flow where kind_ = 'monthly') actual from rdb$database
    union all
    select 'entries changed, daily',
           '01-05:105.00/0.00=105.00 f0.00/0.00 r0.00/0.00 '
           || '02-10:0.00/30.00=75.00 f0.00/0.00 r0.00/0.00 '
           || '02-20:0.00/0.00=75.00 f5.00/40.00 r0.00/0.00 '
           || '03-01:0.00/0.00=75.00 f0.00/0.00 r8.00/0.00',
           (select state from check_flow where kind_ = 'daily') from rdb$database
  ) c
 where c.expected is distinct from c.actual;
